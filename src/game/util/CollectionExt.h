#pragma once
// List and array helpers. "Missing" elements are null pointers, empty or stale Ref handles, and
// pointers to destroyed engine objects.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

class CollectionExt {
public:
    template <class C>
    static bool IsNullOrEmpty(const C* collection) {
        return collection == nullptr || std::empty(*collection);
    }
    template <class C>
    static bool IsNullOrEmpty(const C& collection) {
        return std::empty(collection);
    }

    /// Element 0; throws std::out_of_range for an empty collection.
    template <class C>
    static decltype(auto) First(const C& collection) {
        if (std::empty(collection)) throw std::out_of_range("First of an empty collection");
        return *std::begin(collection);
    }
    /// The last element; throws std::out_of_range for an empty collection.
    template <class C>
    static decltype(auto) Last(const C& collection) {
        if (std::empty(collection)) throw std::out_of_range("Last of an empty collection");
        return *std::prev(std::end(collection));
    }

    /// The element, or a default (none) value when index is outside the collection.
    template <class C>
    static auto ElementAtOrDefault(const C& collection, int index) {
        using T = std::decay_t<decltype(*std::begin(collection))>;
        if (index < 0 || static_cast<std::size_t>(index) >= std::size(collection)) return T{};
        return T(*std::next(std::begin(collection), index));
    }
    /// As above; a missing collection is an argument error (std::invalid_argument).
    template <class C>
    static auto ElementAtOrDefault(const C* collection, int index) {
        if (collection == nullptr) throw std::invalid_argument("ElementAtOrDefault of a missing collection");
        return ElementAtOrDefault(*collection, index);
    }

    /// A uniformly random element drawn with the shared generator, or a default (none) value for
    /// an empty collection.
    template <class C>
    static auto GetRandomOrDefault(const C& collection) {
        using T = std::decay_t<decltype(*std::begin(collection))>;
        const std::size_t count = std::size(collection);
        if (count == 0) return T{};
        int index = engine::Random::Shared().Range(0, static_cast<int>(count));
        return T(*std::next(std::begin(collection), index));
    }

    template <class T, class U>
    static void AddIfNotContains(std::vector<T>& list, const U& item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }

    template <class T>
    static void RemoveFirst(std::vector<T>& list) {
        if (!list.empty()) list.erase(list.begin());
    }

    /// Removes every missing entry, walking from the last index to the first.
    template <class T>
    static void RemoveNulls(std::vector<T>& list) {
        for (std::size_t i = list.size(); i-- > 0;) {
            if (IsMissing(list[i])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    /// The first element that satisfies predicate, else defVal.
    template <class C, class Predicate, class T = std::decay_t<decltype(*std::begin(std::declval<const C&>()))>>
    static T FirstOrDefault(const C& source, Predicate predicate, T defVal = T{}) {
        for (const auto& element : source)
            if (predicate(element)) return element;
        return defVal;
    }

    /// Sorts in place by ascending integer key; the order of equal keys is not defined.
    template <class T, class KeySelector>
    static void SortBy(std::vector<T>& list, KeySelector keySelector) {
        std::sort(list.begin(), list.end(),
                  [&keySelector](const T& a, const T& b) { return keySelector(a) < keySelector(b); });
    }

    /// Exactly count elements, filled from source in order (default values past its end).
    template <class C>
    static auto ToArray(const C& source, int count) {
        using T = std::decay_t<decltype(*std::begin(source))>;
        std::vector<T> result(static_cast<std::size_t>(std::max(count, 0)));
        std::size_t i = 0;
        for (auto it = std::begin(source); it != std::end(source) && i < result.size(); ++it, ++i) result[i] = *it;
        return result;
    }

    template <class T>
    static bool IsMissing(const engine::Ref<T>& ref) {
        return !ref;
    }
    template <class T>
    static bool IsMissing(T* pointer) {
        if constexpr (std::is_base_of_v<engine::Object, T>)
            return pointer == nullptr || !pointer->IsAlive();
        else
            return pointer == nullptr;
    }
    template <class T>
    static bool IsMissing(const std::shared_ptr<T>& pointer) {
        return pointer == nullptr;
    }
    template <class T>
    static bool IsMissing(const T&) {
        return false;
    }
};
