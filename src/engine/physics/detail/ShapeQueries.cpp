/*
 * Answers ray, sphere-overlap and sphere-sweep queries against a single shape. Each query is moved
 * into the shape's local frame, where the primitives are centred on the origin, and hits are
 * carried back to world space through the pose. A sweep is solved as a ray followed by the
 * sphere's centre against the shape grown by the sphere's radius, so rays and sweeps share the
 * same primitive tests. Directions must have unit length, because the sphere and capsule formulas
 * leave out the d.d term and the results are used as distances. `hit` is written on success only.
 */
#include "engine/physics/detail/ShapeQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

// Larger than any real distance, so the first candidate always wins a `<` comparison, and a value
// still equal to it means nothing was found.
constexpr float NO_HIT = std::numeric_limits<float>::infinity();

// ---- Local-space primitives (shape centred at the origin) ------------------------------------

// Entry of a ray into the box [-h, h]; false when the origin is inside or the ray misses.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, float& t, btVector3& n) {
    // Slab method: the ray is inside the box between the latest entry and the earliest exit over
    // the three axes. From (-3,0,0) along +x with h = (1,1,1), the x slab gives 2 and 4, the
    // others set no limit, so t = 2 with normal (-1,0,0).
    float tNear = -NO_HIT, tFar = NO_HIT;
    int axis = -1;
    float sign = 0.0f;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(o[i]) > h[i]) inside = false;
        // A ray parallel to this slab would divide by zero. It either misses outright or stays
        // between the two faces for its whole length, leaving the interval as it is.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        // Entry is through the -h face, normal pointing to the negative side, unless the ray
        // travels towards negative values and the swap below makes +h the entry.
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // An `axis` of -1 means no slab gave an entry, as with a zero direction; a negative tNear puts
    // the box behind the origin.
    if (inside || axis < 0 || tNear < 0.0f) return false;
    t = tNear;
    n.setValue(0, 0, 0);
    n[axis] = sign;
    return true;
}

bool RaySphere(const btVector3& o, const btVector3& d, float r, float& t) {
    float c = o.dot(o) - r * r;
    // An origin inside or on the sphere is no hit, and with b > 0 the ray leads away from it. From
    // (-3,0,0) along +x with r = 1: c = 8, b = -3, disc = 1, so t = 3 - 1 = 2, the nearer root.
    if (c <= 0.0f) return false;
    float b = o.dot(d);
    if (b > 0.0f) return false;
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    btVector3 ab = b - a;
    float len2 = ab.length2();
    // A segment of no length is a point; returning here avoids the division by zero below.
    if (len2 < 1e-12f) return a;
    float s = std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

// Entry of a ray into the capsule around the segment [-a, a] with radius r (origin outside).
bool RayCapsule(const btVector3& o, const btVector3& d, const btVector3& a, float r, float& t) {
    const btVector3 pa = -a, pb = a;
    const btVector3 ba = pb - pa;
    const float baba = ba.dot(ba);
    float best = NO_HIT;
    // Side wall first, as a quadratic multiplied through by baba to save normalizing the axis.
    // With a = (0,1,0), r = 0.5, o = (-3,0,0) and d = +x: qa = 4, qb = -12, qc = 35, h = 4, so tt
    // = (12 - 2) / 4 = 2.5.
    if (baba > 1e-12f) {
        const btVector3 oa = o - pa;
        const float bard = ba.dot(d), baoa = ba.dot(oa), rdoa = d.dot(oa), oaoa = oa.dot(oa);
        const float qa = baba - bard * bard;
        // qa shrinks to zero as the ray turns parallel to the axis, where the side has no usable
        // entry point and only the caps can be hit.
        if (qa > 1e-7f * baba) {
            const float qb = baba * rdoa - baoa * bard;
            const float qc = baba * oaoa - baoa * baoa - r * r * baba;
            const float h = qb * qb - qa * qc;
            if (h >= 0.0f) {
                float tt = (-qb - std::sqrt(h)) / qa;
                // Position along the axis scaled by baba: 0 is at pa and baba at pb. Outside that
                // range the infinite cylinder was hit beyond the segment, which is left to the
                // caps.
                float y = baoa + tt * bard;
                if (tt >= 0.0f && y > 0.0f && y < baba) best = tt;
            }
        }
    }
    // The caps matter only without a side hit: the capsule lies within its infinite cylinder, so
    // from outside, a valid side entry is already the first contact.
    if (best == NO_HIT) {
        float tc;
        if (RaySphere(o - pa, d, r, tc)) best = std::min(best, tc);
        if (RaySphere(o - pb, d, r, tc)) best = std::min(best, tc);
    }
    if (best == NO_HIT) return false;
    t = best;
    return true;
}

btVector3 CapsuleNormal(const btVector3& q, const btVector3& a) {
    // The direction from the nearest axis point does not depend on the radius, so this serves both
    // real and grown capsules. A point on the axis has no such direction and gets +y.
    btVector3 n = q - ClosestOnSegment(q, -a, a);
    float len = n.length();
    return len > 1e-9f ? n / len : btVector3(0, 1, 0);
}

btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    // Finds which region of the triangle p projects to, testing corners and edges before the
    // interior. The dot products d1 to d6 place p along ab and ac as seen from a, b and c; va, vb
    // and vc are the unnormalized weights of the corners, and one that is not positive points to
    // the opposite edge.
    const float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const btVector3 bp = p - b;
    const float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Interior case. For a = (0,0,0), b = (2,0,0), c = (0,2,0) and p = (0.5,0.5,1) the weights are
    // 8, 4 and 4, giving (0.5,0.5,0).
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Two-sided ray/triangle intersection (Moller-Trumbore).
bool RayTriangle(const btVector3& o, const btVector3& d, const btVector3& v0, const btVector3& v1, const btVector3& v2,
                 float& t) {
    const btVector3 e1 = v1 - v0, e2 = v2 - v0;
    const btVector3 p = d.cross(e2);
    const float det = e1.dot(p);
    // Near zero the ray is parallel to the triangle's plane or the triangle has no area. Testing
    // the magnitude only is what makes both windings count.
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const btVector3 s = o - v0;
    // u and v are the weights of v1 and v2; the hit lies within the triangle when neither is
    // negative and their sum is at most 1.
    const float u = s.dot(p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const btVector3 q = s.cross(e1);
    const float v = d.dot(q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    t = e2.dot(q) * inv;
    return t >= 0.0f;
}

// ---- Meshes -----------------------------------------------------------------------------------

btVector3 SafeScale(const btVector3& s) {
    // Scales are divided by below, so a flattened axis is held at 1e-6 in size, keeping its sign
    // so that mirroring survives.
    btVector3 out = s;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(out[i]) < 1e-6f) out[i] = out[i] < 0.0f ? -1e-6f : 1e-6f;
    return out;
}

class NearestTriangleRay : public btTriangleRaycastCallback {
public:
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        hitNormal = normal;
        hit = true;
        // Bullet stores the returned fraction as the new limit and reports only nearer triangles
        // after that, so the last normal kept belongs to the nearest hit.
        return fraction;
    }
    btVector3 hitNormal{0, 1, 0};
    bool hit = false;
};

// Calls fn(v0, v1, v2) with scaled local vertices for every triangle in the unscaled-space box.
template <class Fn>
class TriangleVisitor : public btTriangleCallback {
public:
    TriangleVisitor(const btVector3& scale, Fn& f) : s(scale), fn(f) {}
    void processTriangle(btVector3* tri, int, int) override { fn(tri[0] * s, tri[1] * s, tri[2] * s); }

private:
    btVector3 s;
    // Held by reference, so the callable must outlive the visitor.
    Fn& fn;
};

template <class Fn>
void VisitTriangles(const ShapeDesc& shape, const btVector3& scaledMin, const btVector3& scaledMax, Fn&& fn) {
    const btVector3 s = SafeScale(shape.meshScale);
    // The triangle tree is in unscaled space, so the box is divided by the scale. A negative scale
    // swaps its ends, which lo and hi put right: x from 2 to 6 with scale -2 gives -1 and -3, so
    // the range is -3 to -1.
    btVector3 a = scaledMin / s, b = scaledMax / s;
    btVector3 lo(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z()));
    btVector3 hi(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z()));
    TriangleVisitor<std::remove_reference_t<Fn>> visitor(s, fn);
    shape.mesh->Shape()->processAllTriangles(&visitor, lo, hi);
}

bool RayMesh(const ShapeDesc& shape, const btVector3& o, const btVector3& d, float maxDistance, bool hitBackfaces,
             float& t, btVector3& n) {
    const btVector3 s = SafeScale(shape.meshScale);
    // The ray's end point is built from maxDistance, which therefore has to be finite.
    const btVector3 from = o / s, to = (o + d * maxDistance) / s;
    NearestTriangleRay cb(from, to, hitBackfaces ? 0u : unsigned(btTriangleRaycastCallback::kF_FilterBackfaces));
    shape.mesh->Shape()->performRaycast(&cb, from, to);
    if (!cb.hit) return false;
    // Scaling keeps ratios along a line, so the fraction found in unscaled space holds here too.
    // Normals go by the inverse scale instead, or they would tilt away from the surface under
    // uneven scaling.
    t = cb.m_hitFraction * maxDistance;
    n = (cb.hitNormal / s).normalized();
    return true;
}

}  // namespace

bool RayShape(const ShapeDesc& shape, const btTransform& pose, const btVector3& origin, const btVector3& dir,
              float maxDistance, bool hitBackfaces, ShapeHit& hit) {
    // The pose only rotates and moves, so d keeps its length and local distances equal world
    // distances.
    const btTransform inv = pose.inverse();
    const btVector3 o = inv(origin);
    const btVector3 d = inv.getBasis() * dir;
    float t = 0.0f;
    btVector3 n(0, 1, 0);
    switch (shape.kind) {
        case ShapeDesc::Kind::Box:
            if (!RayBox(o, d, shape.halfExtents, t, n)) return false;
            break;
        case ShapeDesc::Kind::Sphere:
            if (!RaySphere(o, d, shape.radius, t)) return false;
            n = (o + d * t) / shape.radius;
            break;
        case ShapeDesc::Kind::Capsule: {
            const btVector3 a = shape.CapsuleAxis();
            // RayCapsule expects an origin outside, so starting inside is turned away here,
            // matching the box and sphere tests.
            if ((o - ClosestOnSegment(o, -a, a)).length2() <= shape.radius * shape.radius) return false;
            if (!RayCapsule(o, d, a, shape.radius, t)) return false;
            n = CapsuleNormal(o + d * t, a);
            break;
        }
        case ShapeDesc::Kind::Mesh:
            if (!shape.mesh || !RayMesh(shape, o, d, maxDistance, hitBackfaces, t, n)) return false;
            break;
    }
    if (t > maxDistance) return false;
    hit.distance = t;
    hit.point = origin + dir * t;
    hit.normal = (pose.getBasis() * n).normalized();
    return true;
}

bool SphereOverlapsShape(const ShapeDesc& shape, const btTransform& pose, const btVector3& center, float radius) {
    const btVector3 c = pose.invXform(center);
    switch (shape.kind) {
        case ShapeDesc::Kind::Box: {
            const btVector3& h = shape.halfExtents;
            // The box point nearest to the centre. A centre inside clamps to itself, giving
            // distance 0 and an overlap; exact contact counts as well.
            btVector3 q(std::clamp(c.x(), -h.x(), h.x()), std::clamp(c.y(), -h.y(), h.y()),
                        std::clamp(c.z(), -h.z(), h.z()));
            return (c - q).length2() <= radius * radius;
        }
        case ShapeDesc::Kind::Sphere: {
            const float r = shape.radius + radius;
            return c.length2() <= r * r;
        }
        case ShapeDesc::Kind::Capsule: {
            const btVector3 a = shape.CapsuleAxis();
            const float r = shape.radius + radius;
            return (c - ClosestOnSegment(c, -a, a)).length2() <= r * r;
        }
        case ShapeDesc::Kind::Mesh: {
            if (!shape.mesh) return false;
            bool touching = false;
            const btVector3 ext(radius, radius, radius);
            // Only the surface is tested, so a sphere enclosed by a mesh without reaching a
            // triangle does not overlap. The visit cannot be stopped early; `touching` just skips
            // the remaining distance tests.
            VisitTriangles(shape, c - ext, c + ext, [&](const btVector3& a, const btVector3& b, const btVector3& d) {
                if (!touching && (ClosestOnTriangle(c, a, b, d) - c).length2() <= radius * radius) touching = true;
            });
            return touching;
        }
    }
    return false;
}

bool SphereSweepShape(const ShapeDesc& shape, const btTransform& pose, const btVector3& origin, float radius,
                      const btVector3& dir, float maxDistance, ShapeHit& hit) {
    const btTransform inv = pose.inverse();
    const btVector3 o = inv(origin);
    const btVector3 d = inv.getBasis() * dir;
    float best = NO_HIT;
    btVector3 bestNormal(0, 1, 0);
    auto consider = [&](float t, const btVector3& n) {
        // Strictly nearer, so on a tie the earlier candidate keeps its normal; for a box that is
        // the face rather than an edge.
        if (t < best) {
            best = t;
            bestNormal = n;
        }
    };
    switch (shape.kind) {
        case ShapeDesc::Kind::Sphere: {
            float t;
            if (RaySphere(o, d, shape.radius + radius, t)) consider(t, (o + d * t).normalized());
            break;
        }
        case ShapeDesc::Kind::Capsule: {
            const btVector3 a = shape.CapsuleAxis();
            float t;
            if (RayCapsule(o, d, a, shape.radius + radius, t)) consider(t, CapsuleNormal(o + d * t, a));
            break;
        }
        case ShapeDesc::Kind::Box: {
            // The box grown by the sphere: three slabs, each grown along one axis, and a capsule
            // along every edge.
            const btVector3& h = shape.halfExtents;
            for (int i = 0; i < 3; ++i) {
                btVector3 grown = h;
                grown[i] += radius;
                float t;
                btVector3 n;
                // Only the two faces pushed out along axis i belong to the rounded box; hits on
                // the other sides of the slab are dropped. With h = (1,1,1), radius 0.5 and a
                // start at (-3,0,0) along +x, the x slab gives t = 1.5 and the others' hits at 2
                // are ignored.
                if (RayBox(o, d, grown, t, n) && n[i] != 0.0f) consider(t, n);
            }
            for (int i = 0; i < 3; ++i) {
                const int j = (i + 1) % 3, k = (i + 2) % 3;
                btVector3 axis(0, 0, 0);
                axis[i] = h[i];
                // Four sign pairs for each of three axes cover the twelve edges, and the capsules'
                // caps round off the corners. Subtracting c centres each edge on the origin, as
                // RayCapsule requires.
                for (int sj = -1; sj <= 1; sj += 2) {
                    for (int sk = -1; sk <= 1; sk += 2) {
                        btVector3 c(0, 0, 0);
                        c[j] = h[j] * sj;
                        c[k] = h[k] * sk;
                        float t;
                        if (RayCapsule(o - c, d, axis, radius, t)) consider(t, CapsuleNormal(o - c + d * t, axis));
                    }
                }
            }
            break;
        }
        case ShapeDesc::Kind::Mesh: {
            if (!shape.mesh) return false;
            const btVector3 end = o + d * maxDistance;
            const btVector3 ext(radius, radius, radius);
            // Bounds of the centre's whole path, widened by the radius below so that triangles the
            // sphere merely brushes are visited too.
            btVector3 lo(std::min(o.x(), end.x()), std::min(o.y(), end.y()), std::min(o.z(), end.z()));
            btVector3 hi(std::max(o.x(), end.x()), std::max(o.y(), end.y()), std::max(o.z(), end.z()));
            VisitTriangles(shape, lo - ext, hi + ext, [&](const btVector3& a, const btVector3& b, const btVector3& c) {
                btVector3 n = (b - a).cross(c - a);
                if (n.length2() < 1e-20f) return;
                n.normalize();
                // Turns the normal to the side the sphere starts on, whatever the winding, so the
                // face is shifted towards the sphere.
                if ((o - a).dot(n) < 0.0f) n = -n;
                const btVector3 off = n * radius;
                float t;
                // The centre meets the shifted face exactly when the sphere touches the triangle's
                // interior. Edges and corners are covered by the capsules below.
                if (RayTriangle(o, d, a + off, b + off, c + off, t)) consider(t, n);
                const btVector3* corners[3] = {&a, &b, &c};
                for (int e = 0; e < 3; ++e) {
                    const btVector3& p = *corners[e];
                    const btVector3& q = *corners[(e + 1) % 3];
                    const btVector3 mid = (p + q) * 0.5f, half = (q - p) * 0.5f;
                    if (RayCapsule(o - mid, d, half, radius, t)) consider(t, CapsuleNormal(o - mid + d * t, half));
                }
            });
            break;
        }
    }
    if (best == NO_HIT || best > maxDistance) return false;
    const btVector3 centerAtHit = o + d * best;
    hit.distance = best;
    hit.normal = (pose.getBasis() * bestNormal).normalized();
    // The contact lies one radius behind the centre against the normal: in the box example above,
    // centre (-1.5,0,0) and normal (-1,0,0) give (-1,0,0), on the face.
    hit.point = pose(centerAtHit - bestNormal * radius);
    return true;
}

}  // namespace engine::detail
