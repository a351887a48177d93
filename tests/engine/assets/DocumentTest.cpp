/*
 * Checks the way from live objects to JSON documents and back: DocumentWriter turns an object or a
 * scene into Json, and DocumentReader builds objects from it. The round trips write, read into
 * another scene and compare, while the remaining tests read damaged or nested documents and look
 * at what survives and what is logged. A reader's document key heads its messages, and its store
 * resolves asset references and prefab instances. The expected values depend on AssetsProbe's
 * defaults and on the fixture files, so a change there shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AssetsTestSupport.h"
#include "engine/assets/DocumentReader.h"
#include "engine/assets/DocumentWriter.h"
#include "engine/core/Scene.h"

using namespace engine;
using namespace assets_test;

namespace {

/// Structural equality with a tolerance for numbers (Euler angles go through quaternions).
void ExpectJsonNear(const Json& a, const Json& b, const std::string& path = "$") {
    // Numbers come before the type check because the JSON library gives integers and
    // floating-point values different types, and 2 and 2.0 should match.
    if (a.is_number() && b.is_number()) {
        EXPECT_NEAR(a.get<double>(), b.get<double>(), 1e-3) << path;
        return;
    }
    // A fatal failure leaves just this call, not the test, so the callers go on comparing the
    // other members.
    ASSERT_EQ(a.type(), b.type()) << path << ": " << a.dump() << " vs " << b.dump();
    if (a.is_object()) {
        // With equal sizes, finding each key of a in b is enough to show that the key sets are the
        // same.
        ASSERT_EQ(a.size(), b.size()) << path << ": " << a.dump() << " vs " << b.dump();
        for (auto it = a.begin(); it != a.end(); ++it) {
            ASSERT_TRUE(b.contains(it.key())) << path << "." << it.key();
            ExpectJsonNear(it.value(), b[it.key()], path + "." + it.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << path;
        for (std::size_t i = 0; i < a.size(); ++i) ExpectJsonNear(a[i], b[i], path + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(a, b) << path;
    }
}

class AssetsDocument : public AssetsFixture {};

// The key appears at the start of the reader's messages. Without a store the reader can't bring in
// prefab instances.
DocumentReader::Options Named(const std::string& key, AssetStore* store = nullptr) {
    DocumentReader::Options options;
    options.documentKey = key;
    options.store = store;
    return options;
}

// Fills an object tree with each kind of field AssetsProbe has, then writes, reads and writes
// again. Comparing the two documents catches a field that is lost, and the pointer checks at the
// end catch references that lead to the wrong object.
TEST_F(AssetsDocument, WriteThenReadGivesTheSameTree) {
    UseFixtureContent();
    auto* record = store->LoadSync<AssetsRecord>("Level_0001");
    ASSERT_NE(record, nullptr);

    GameObject* root = GameObject::Create("Root");
    root->SetLayer(5);
    root->SetTag("Player");
    root->SetStatic(true);
    root->GetTransform().SetLocalPosition({1, 2, 3});
    root->GetTransform().SetLocalRotation(Quaternion::Euler(10, 20, 30));
    root->GetTransform().SetLocalScale({2, 2, 2});
    // The last argument makes the child inactive, which the document has to record as "active":
    // false.
    GameObject* child = GameObject::Create("Child", root, false);
    GameObject* grand = GameObject::Create("Grand", child);
    auto* p = root->AddComponent<AssetsProbe>();
    auto* childProbe = child->AddComponent<AssetsProbe>();
    childProbe->SetEnabled(false);
    childProbe->peer = p;
    p->speed = 4.25f;
    p->count = -7;
    p->flag = true;
    // The quotation mark and the non-ASCII letter check that text is escaped and encoded correctly
    // both ways.
    p->label = "quote \" and ümlaut";
    p->mode = AssetsProbe::Mode::Jump;
    p->offset = {0.5f, -1, 8};
    p->tint = Color(0.25f, 0.5f, 0.75f, 0.5f);
    p->curve = Curve({{0, 0, 0, 1}, {1, 2, 1, 0}});
    p->numbers = {1, 2, 3};
    p->tuning.gain = 0.5f;
    p->tuning.steps = 9;
    p->tuning.focus = child;
    p->target = child;
    p->pivot = &grand->GetTransform();
    // Root and child probe now refer to each other. This works because a reference is written as
    // an id and not as the object it leads to.
    p->peer = childProbe;
    // The list holds a child, the root itself and an empty reference, which must keep its place so
    // that the size stays 3.
    p->list = {child, root, nullptr};
    p->data = record;

    // The writer gets the store so that it can express record by its key, Level_0001.
    DocumentWriter writer({store.get(), false, "RoundTrip"});
    Json first = writer.WriteObject(*root);

    // The document form: types by name, references by local id or asset key, enums by value.
    const Json& written = first["components"][0];
    EXPECT_EQ(written["type"], "AssetsProbe");
    EXPECT_EQ(written["mode"], 2);
    EXPECT_EQ(written["data"], (Json{{"asset", "Level_0001"}}));
    EXPECT_EQ(written["target"], (Json{{"ref", first["children"][0]["id"]}}));
    EXPECT_EQ(first["children"][0]["active"], false);

    // Reading into a scene of its own keeps the copy apart from the original and shows that the
    // reader follows target.scene.
    Scene& other = GetEngine().Scenes().CreateScene("Other");
    DocumentReader::Options options;
    options.documentKey = "RoundTrip";
    options.store = store.get();
    DocumentReader reader(options);
    DocumentReader::Target target;
    target.scene = &other;
    GameObject* copy = reader.ReadObject(first, target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetScene(), &other);
    EXPECT_EQ(reader.ProblemCount(), 0) << LogDump();

    Json second = DocumentWriter({store.get(), false, "RoundTrip"}).WriteObject(*copy);
    // The local ids are part of the comparison, so both writes have to number the objects in the
    // same way.
    ExpectJsonNear(first, second);

    // The copy's references point into the copy, the asset reference at the same asset.
    GameObject* copyChild = ObjectAt(copy, "Child");
    auto* cp = copy->GetComponent<AssetsProbe>();
    ASSERT_NE(copyChild, nullptr);
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->target.Get(), copyChild);
    EXPECT_EQ(cp->tuning.focus.Get(), copyChild);
    EXPECT_EQ(cp->pivot.Get(), &ObjectAt(copy, "Child/Grand")->GetTransform());
    EXPECT_EQ(cp->peer.Get(), copyChild->GetComponents<AssetsProbe>().at(0));
    // Follows the cycle once round: from the copied root probe to the child's probe and back.
    EXPECT_EQ(cp->peer->peer.Get(), cp);
    ASSERT_EQ(cp->list.size(), 3u);
    EXPECT_EQ(cp->list[1].Get(), copy);
    EXPECT_EQ(cp->list[2].Get(), nullptr);
    EXPECT_EQ(cp->data.Get(), record);
    // The peer is the child's probe, which was disabled before writing.
    EXPECT_FALSE(cp->peer->IsEnabled());
    EXPECT_EQ(NewProblems(), 0u) << LogDump();
}

TEST_F(AssetsDocument, ScenesRoundTripWithReferencesAcrossRoots) {
    Scene& source = GetEngine().Scenes().CreateScene("Source");
    GameObject* a = GameObject::CreateIn(source, "A");
    GameObject* b = GameObject::CreateIn(source, "B");
    // A comes first and refers to B, which does not exist yet when A is read. References can
    // therefore be filled in only after the objects have been made.
    a->AddComponent<AssetsProbe>()->target = b;
    b->AddComponent<AssetsProbe>()->target = a;

    // No store is needed, since the scene contains no asset references.
    Json doc = DocumentWriter({nullptr, false, "Scene"}).WriteScene(source);
    Scene& into = GetEngine().Scenes().CreateScene("Into");
    ASSERT_TRUE(DocumentReader(Named("Scene")).ReadScene(doc, into));
    std::vector<GameObject*> roots = into.GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    // Relies on the roots coming back in the order they were written, A and then B.
    EXPECT_EQ(roots[0]->GetComponent<AssetsProbe>()->target.Get(), roots[1]);
    EXPECT_EQ(roots[1]->GetComponent<AssetsProbe>()->target.Get(), roots[0]);
}

// A fault costs just the value it sits in: the object is still built, the field keeps its default
// and one warning says where.
TEST_F(AssetsDocument, BadValuesKeepDefaultsWithOneLineEach) {
    struct Case {
        const char* doc;
        const char* line;
    };
    // Each document has a single fault. The expected line gives the document key T, the object
    // path, and then the component and field, so "T: A/B.id" is the id of child B under A.
    const Case cases[] = {
        {R"({"name":"A","components":[{"type":"AssetsProbe","speed":"fast"}]})",
         "T: A:AssetsProbe.speed: expected a number"},
        {R"({"name":"A","components":[{"type":"AssetsProbe","mode":"jump"}]})",
         "T: A:AssetsProbe.mode: expected an enum value (integer)"},
        {R"({"name":"A","components":[{"type":"AssetsProbe","tuning":{"gain":"x"}}]})",
         "T: A:AssetsProbe.tuning.gain: expected a number"},
        {R"({"name":"A","components":[{"type":"AssetsProbe","peer":{"ref":"x"}}]})",
         "T: A:AssetsProbe.peer: \"ref\" must be an integer id"},
        {R"({"name":"A","components":[{"type":"AssetsProbe","peer":{"ref":4}}]})",
         "T: A:AssetsProbe.peer: no object with id 4 in this document"},
        {R"({"name":"A","components":[{"type":"AssetsProbe","target":{"handle":[1,1]}}]})",
         "T: A:AssetsProbe.target: live handles are only valid while instantiating"},
        {R"({"name":"A","components":[{"type":"AssetsProbe","target":{"asset":"../../etc/passwd"}}]})",
         "T: A:AssetsProbe.target: asset '../../etc/passwd' could not be loaded: it is not in the catalogue"},
        {R"({"name":"A","components":[{"type":"AssetsProbe","sped":2}]})",
         "T: A:AssetsProbe.sped: unknown member 'sped' (ignored)"},
        {R"({"name":"A","components":[{"type":"NoSuchComponent"}]})",
         "T: A:NoSuchComponent: unknown component type 'NoSuchComponent'; skipped"},
        {R"({"name":"A","components":[{"type":"GameObject"}]})",
         "T: A:GameObject: 'GameObject' is not a component type"},
        {R"({"name":"A","components":[{"type":"Transform"}]})", "T: A:Transform: the transform is given by"},
        {R"({"name":"A","components":[{"speed":1}]})", "T: A:components[0]: a component needs a \"type\" string"},
        {R"({"name":"A","id":1,"children":[{"name":"B","id":1}]})", "T: A/B.id: id 1 is used twice"},
        {R"({"name":"A","transform":{"position":[1,2]}})", "T: A:transform.position: expected 3 numbers"},
        {R"({"name":"A","layer":40})", "T: A.layer: layer must be 0..31"},
        {R"({"name":"A","active":"yes"})", "T: A.active: expected a boolean"},
        {R"({"name":"A","children":{}})", "T: A.children: expected an array"},
        {R"({"name":"A","children":[{"prefab":"Gem"}]})",
         "T: A:children[0]: prefab instance 'Gem' needs the asset store"},
    };
    Scene& scene = GetEngine().Scenes().CreateScene("Bad");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        // The log grows over the whole loop, so each case is judged by the difference.
        std::size_t before = Problems();
        DocumentReader::Options options;
        options.documentKey = "T";
        // An empty store: asset references are looked up and fail; prefab instances need a store.
        if (std::string(c.doc).find("asset") != std::string::npos) options.store = store.get();
        // The search above is case-sensitive, so the type name AssetsProbe doesn't match, and the
        // store is set just for the case with an "asset" reference. The prefab case runs without
        // one, as its message requires.
        DocumentReader reader(options);
        DocumentReader::Target target;
        target.scene = &scene;
        GameObject* go = reader.ReadObject(Json::parse(c.doc), target);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->GetName(), "A");
        EXPECT_TRUE(go->ActiveInHierarchy());
        EXPECT_EQ(Problems() - before, 1u) << LogDump();
        EXPECT_TRUE(HasLog(Log::Level::Warning, c.line)) << LogDump();
        // Some cases leave the object without a probe, for example the one with an unknown
        // component type, so there is nothing to compare.
        if (auto* probe = go->GetComponent<AssetsProbe>()) {
            // A fresh probe supplies the defaults, so the test needs no change when they do. With
            // "speed":"fast", for example, the probe must keep 1.5.
            const AssetsProbe defaults;
            EXPECT_EQ(probe->speed, defaults.speed);
            EXPECT_EQ(probe->mode, defaults.mode);
            EXPECT_EQ(probe->tuning.gain, defaults.tuning.gain);
            EXPECT_FALSE(probe->peer);
            EXPECT_FALSE(probe->target);
        }
    }
}

TEST_F(AssetsDocument, BrokenPrefabDocumentKeepsWhatIsGood) {
    UseFixtureContent();
    // Taken before the load, so that the lines the fixture catalogue causes by itself are left
    // out.
    std::size_t before = Problems();
    auto* bad = store->LoadSync<GameObject>("BadFields");
    // A prefab with faulty fields still loads; the faults become warnings and not a failed load.
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetLayer(), 0);
    std::vector<AssetsProbe*> probes = bad->GetComponents<AssetsProbe>();
    ASSERT_EQ(probes.size(), 2u);  // the unknown component in between is skipped
    EXPECT_EQ(probes[0]->count, 7);
    // The rejected speed leaves the default, while the good count next to it is taken over.
    EXPECT_EQ(probes[0]->speed, 1.5f);
    EXPECT_FALSE(probes[0]->target);
    EXPECT_FALSE(probes[0]->data);
    EXPECT_EQ(probes[1]->label, "second");
    EXPECT_NE(ObjectAt(bad, "Kid"), nullptr);
    for (const char* line :
         {"BadFields: Bad.layer: expected an integer layer", "BadFields: Bad:AssetsProbe.speed: expected a number",
          "BadFields: Bad:AssetsProbe.target: no object with id 99 in this document",
          "BadFields: Bad:AssetsProbe.data: asset 'NoSuchAsset' could not be loaded: it is not in "
          "the catalogue",
          "BadFields: Bad:NoSuchComponent: unknown component type 'NoSuchComponent'; skipped"})
        EXPECT_TRUE(HasLog(Log::Level::Warning, line)) << line << "\n" << LogDump();
    // Five lines for the five faults listed above, so a message logged twice or an extra one fails
    // the test.
    EXPECT_EQ(Problems() - before, 5u) << LogDump();
}

TEST_F(AssetsDocument, DeepNestingStopsWithOneLine) {
    Json doc = {{"name", "Leaf"}};
    // Builds from the inside out: each pass wraps the document so far as the child of a new
    // object, which gives 301 levels with Leaf at the bottom, well past the limit of 128.
    for (int i = 0; i < 300; ++i) doc = Json{{"name", "N"}, {"children", Json::array({doc})}};
    GameObject* root = DocumentReader(Named("Deep")).ReadObject(doc, {});
    ASSERT_NE(root, nullptr);
    // The reader cuts the tree off once at the limit. Reporting each of the levels below it would
    // give many lines here.
    EXPECT_EQ(Problems(), 1u) << LogDump();
    EXPECT_TRUE(HasLog(Log::Level::Warning, "nest deeper than 128 levels"));
}

// LoadSync returns the template itself, so these checks see the values as the reader left them,
// after the overrides were applied to the nested instance.
TEST_F(AssetsDocument, PrefabInstancesTakeOverridesAndKeepTheirOwnIds) {
    UseFixtureContent();
    auto* crate = store->LoadSync<GameObject>("Crate");
    ASSERT_NE(crate, nullptr);
    GameObject* loot = ObjectAt(crate, "Loot");
    GameObject* lootBody = ObjectAt(crate, "Loot/Body");
    ASSERT_NE(loot, nullptr);
    ASSERT_NE(lootBody, nullptr);
    EXPECT_EQ(loot->GetTag(), "Pickup");  // from the prefab
    EXPECT_EQ(loot->GetTransform().GetLocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(loot->GetTransform().GetLocalScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(lootBody->GetLayer(), 3);
    AssetsProbe* lootProbe = ProbeAt(loot, "");
    EXPECT_EQ(lootProbe->speed, 5.0f);
    EXPECT_EQ(lootProbe->label, "gem");
    // Ids inside the prefab resolve inside the instance; ids given by overrides in the outer document.
    EXPECT_EQ(lootProbe->target.Get(), lootBody);
    // Overrides reach below the instance's root too: this label sits on a child that the prefab
    // brought along.
    EXPECT_EQ(ProbeAt(loot, "Body")->label, "loot body");
    EXPECT_EQ(ProbeAt(loot, "Body")->peer.Get(), lootProbe);
    // The outer document can point into the instance, here at its root and at the probe on its
    // child.
    EXPECT_EQ(ProbeAt(crate, "")->target.Get(), loot);
    EXPECT_EQ(ProbeAt(crate, "")->peer.Get(), ProbeAt(loot, "Body"));
    EXPECT_EQ(NewProblems(), 0u) << LogDump();
}

// LoopA contains LoopB, which contains LoopA again. The load must come back with the outer object
// and a warning instead of recursing without end.
TEST_F(AssetsDocument, PrefabThatContainsItselfStops) {
    UseFixtureContent();
    auto* a = store->LoadSync<GameObject>("LoopA");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_TRUE(HasLog(Log::Level::Warning, "contains itself")) << LogDump();
}

}  // namespace
