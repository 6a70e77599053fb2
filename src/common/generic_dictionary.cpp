/*
 * Stores and looks up the bag's entries in a vector searched from the front. Put and the getters
 * share Find; Need adds the throw for an absent key, and As checks the stored type.
 */
#include "src/common/generic_dictionary.h"

namespace swish {

std::string GenericDictionary::KindName(const Boxed& b) {
    // The cases follow the order of the alternatives in Boxed, so reordering that variant means
    // reordering these names.
    switch (b.index()) {
        case 0: return "null";
        case 1: return "int32";
        case 2: return "int64";
        case 3: return "string";
        default: return "int array";
    }
}

void GenericDictionary::Put(std::string_view key, Boxed value) {
    // The check comes before the append, so a refused key leaves the bag unchanged.
    if (Find(key)) throw DuplicateKeyError("GenericDictionary.Add: key '" + std::string(key) + "' is already present");
    dict_.emplace_back(std::string(key), std::move(value));
}

// The pointer leads into the vector, so a later Put may invalidate it.
const GenericDictionary::Boxed* GenericDictionary::Find(std::string_view key) const {
    for (const auto& [k, v] : dict_)
        if (k == key) return &v;
    return nullptr;
}

const GenericDictionary::Boxed& GenericDictionary::Need(std::string_view key) const {
    const Boxed* b = Find(key);
    if (!b) throw KeyNotFoundError("GenericDictionary: key '" + std::string(key) + "' not found");
    return *b;
}

int32_t GenericDictionary::GetValueInt(std::string_view key, int32_t defaultVal) const {
    const Boxed* b = Find(key);
    // Nothing is converted: a stored null or int64 throws here too.
    return b ? As<int32_t>(key, *b) : defaultVal;
}

std::optional<std::string> GenericDictionary::GetValueStr(std::string_view key) const {
    const Boxed* b = Find(key);
    if (!b) return std::string();
    if (std::holds_alternative<Null>(*b)) return std::nullopt;
    return As<std::string>(key, *b);
}

const std::vector<int32_t>* GenericDictionary::GetValueIntArr(std::string_view key) const {
    const Boxed* b = Find(key);
    if (!b) return &emptyArr_;
    if (std::holds_alternative<Null>(*b)) return nullptr;
    if (const auto* v = std::get_if<std::vector<int32_t>>(b)) return v;
    As<std::vector<int32_t>>(key, *b);  // throws the invalid cast
    return nullptr;
}

}  // namespace swish
