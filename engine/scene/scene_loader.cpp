/*
 * Turns JSON object trees into live objects, for whole scenes and for single templates. Template
 * references are expanded into a plain tree, objects and components are built from it while held,
 * and component fields are set once every object exists, so a reference may point forwards. The
 * Builder carries the state between these stages: the objects made, the queued fields and the
 * error count. Small mistakes are logged and counted; a file error throws, and the caller removes
 * what was built. The expanded JSON must outlive the field stage, because the queue points into
 * it.
 */
#include "engine/scene/scene_loader.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/layers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {
using json = nlohmann::ordered_json;

namespace {

std::map<std::string, SceneLoader::SettingsHandler>& Handlers() {
    static std::map<std::string, SceneLoader::SettingsHandler> h;
    return h;
}

// Each template inside another adds one level; levels 0 to 16 pass and 17 fails. The limit stops a
// template that contains itself, directly or through others, which would otherwise expand forever.
constexpr int kMaxTemplateDepth = 16;
// Key added to an expanded tree to mark the root of a template; its value is the template's own
// name, which the instance may have replaced on the object.
constexpr const char* kTemplateMark = "$template";

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A file error that already names the file and the place.
class FileError : public LoadError {
public:
    using LoadError::LoadError;
};

// nlohmann's text without its "[json.exception.type_error.302] " tag.
std::string JsonMessage(const nlohmann::json::exception& e) {
    std::string_view what = e.what();
    if (auto close = what.find("] "); !what.empty() && what.front() == '[' && close != std::string_view::npos)
        what.remove_prefix(close + 2);
    return std::string(what);
}

// Runs one step of a build; any exception other than a FileError (a JSON type error deep in
// the tree, a setter or a loader that throws) becomes one whose text starts with `place`.
template <class F>
auto Within(const std::string& place, F&& step) -> decltype(step()) {
    // The handlers go from specific to general, since FileError and the JSON exceptions both
    // derive from std::exception. Rethrowing a FileError keeps the innermost place: an error in
    // objects[0].children[2] is not renamed as it passes objects[0].
    try {
        return step();
    } catch (const FileError&) {
        throw;
    } catch (const nlohmann::json::exception& e) {
        throw FileError(place + ": " + JsonMessage(e));
    } catch (const std::exception& e) {
        throw FileError(place + ": " + e.what());
    } catch (...) {
        throw FileError(place + ": unknown exception");
    }
}

// ---- template expansion: every {"prefab": ...} object becomes a plain object tree ----

json* FindChildJson(json& obj, std::string_view path) {
    // For "Arm/Hand" the first round takes "Arm" and leaves "Hand"; the second leaves nothing and
    // ends the loop. An empty path gives `obj` itself, and empty parts are skipped, so
    // "/Arm//Hand" finds the same object. Among children of the same name the first wins.
    json* cur = &obj;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string part(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        json* next = nullptr;
        if (cur->contains("children"))
            for (auto& c : (*cur)["children"])
                if (c.value("name", std::string()) == part) {
                    next = &c;
                    break;
                }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

// A component entry names its class with "type", or with "component" when the class itself has a
// field called "type" (a Light's type, an Image's type).
std::string ClassKey(const json& entry) { return entry.contains("component") ? "component" : "type"; }
std::string ClassOf(const json& entry) { return entry.value(ClassKey(entry), std::string()); }

// Lays `patch` over `dst`. Children are appended, not matched by name; changing an existing child
// goes through "overrides". A plain key replaces the old value whole: a patch "position" of [1, 0,
// 0] keeps nothing of the template's [0, 5, 0].
void MergeObject(json& dst, const json& patch) {
    for (auto& [key, value] : patch.items()) {
        if (key == "components" && value.is_array()) {
            json& list = dst["components"];
            if (!list.is_array()) list = json::array();
            std::vector<bool> used(list.size(), false);
            for (const auto& comp : value) {
                std::string type = ClassOf(comp);
                bool merged = false;
                for (std::size_t i = 0; i < list.size(); ++i)
                    if (!used[i] && ClassOf(list[i]) == type) {
                        for (auto& [k, v] : comp.items()) list[i][k] = v;
                        used[i] = merged = true;
                        break;
                    }
                if (!merged) list.push_back(comp);
            }
        } else if (key == "children" && value.is_array()) {
            json& list = dst["children"];
            if (!list.is_array()) list = json::array();
            for (const auto& c : value) list.push_back(c);
        } else {
            dst[key] = value;
        }
    }
}

// Builds one file's objects. Soft errors (a field, reference or asset that cannot be set) are
// logged and counted; a file error throws one LoadError naming the file and the place, and the
// caller removes what was built (RemoveBuilt).
class Builder {
public:
    // `searchActiveScene`: absolute references may name objects of the active scene (a template
    // instantiated into it); a scene being loaded sees only itself and the kept objects.
    Builder(std::string source, Scene* scene, bool searchActiveScene)
        : source_(std::move(source)), scene_(scene), searchActiveScene_(searchActiveScene) {}

    template <class F>
    auto At(const std::string& where, F&& step) -> decltype(step()) {
        return Within(source_ + ": " + where, std::forward<F>(step));
    }

    // Expand, ExpandObject and ExpandChildren call each other down the tree. The input is left
    // unchanged, which matters because a template's tree is shared through the resource cache.
    json Expand(const json& obj, const std::string& where, int depth) {
        return At(where, [&] { return ExpandObject(obj, where, depth); });
    }

    GameObject* Build(const json& obj, Transform* parent, GameObject* templateRoot, const std::string& where) {
        return At(where, [&] { return BuildObject(obj, parent, templateRoot, where); });
    }

    // Sets the fields that AddComponentFor queued, so it must run after all objects are built.
    // `current_` tells Resolve whose field is being set, also when a setter asks through the
    // resolver with nothing but a path. A component whose Ref gives null is skipped.
    void ApplyFields() {
        // The resolver points at this builder only while its fields are set, on every path.
        struct ResolverScope {
            explicit ResolverScope(const detail::PathResolver* r) { detail::CurrentPathResolver() = r; }
            ~ResolverScope() { detail::CurrentPathResolver() = nullptr; }
        };
        detail::PathResolver resolver = [this](std::string_view path, std::string& error) -> Object* {
            return Resolve(path, "", error);
        };
        ResolverScope scope(&resolver);
        for (auto& p : pending_) {
            current_ = &p;
            if (Component* c = p.component.get()) ApplyFieldsOf(c, p);
        }
        current_ = nullptr;
    }

    // Removes every object this builder made (after a file error; they were never awoken).
    void RemoveBuilt() {
        // Reverse creation order takes children before their parents.
        for (auto it = built_.rbegin(); it != built_.rend(); ++it)
            if (GameObject* g = it->get()) Runtime::Get().DestroyImmediate(g);
        built_.clear();
        pending_.clear();
    }

    void Error(const std::string& msg) {
        ++errors_;
        Log::Error("{}", msg);
    }
    int errors() const { return errors_; }
    const std::string& source() const { return source_; }

private:
    // One component waiting for its fields. `entry` points into the expanded JSON, so that tree
    // must stay alive and unchanged until ApplyFields is done.
    struct Pending {
        Ref<Component> component;
        const json* entry;
        GameObject* owner;
        GameObject* templateRoot;
        std::string where;
    };

    [[noreturn]] void Fail(const std::string& where, const std::string& what) {
        throw FileError(fmt::format("{}: {}: {}", source_, where, what));
    }

    // A key of the wrong JSON type is a file error (nlohmann would throw deep inside the build).
    void Want(const json& obj, const std::string& where, const char* key, bool (json::*is)() const noexcept,
              const char* what) {
        // A missing key passes. A number under "name" fails with "objects[0].name: must be a
        // string, not number" after the source.
        auto it = obj.find(key);
        if (it != obj.end() && !((*it).*is)())
            Fail(where + "." + key, fmt::format("must be {}, not {}", what, it->type_name()));
    }

    // Runs before an object is expanded or built, so later code can call get<std::string>() or
    // get<bool>() on these keys without a check of its own. "layer" and the transform keys are not
    // covered here; BuildObject reports those as soft errors.
    void CheckShape(const json& obj, const std::string& where) {
        if (!obj.is_object()) Fail(where, "an object entry must be a JSON object");
        Want(obj, where, "name", &json::is_string, "a string");
        Want(obj, where, "tag", &json::is_string, "a string");
        Want(obj, where, "prefab", &json::is_string, "a string");
        Want(obj, where, "active", &json::is_boolean, "true or false");
        Want(obj, where, "children", &json::is_array, "an array");
        Want(obj, where, "components", &json::is_array, "an array");
        Want(obj, where, "overrides", &json::is_object, "an object");
        if (!obj.contains("components")) return;
        int i = 0;
        for (const auto& entry : obj["components"]) {
            std::string at = fmt::format("{}.components[{}]", where, i++);
            if (!entry.is_object()) Fail(at, fmt::format("a component entry must be a JSON object, not {}", entry.type_name()));
            Want(entry, at, ClassKey(entry).c_str(), &json::is_string, "a class name");
            Want(entry, at, "enabled", &json::is_boolean, "true or false");
        }
    }

    json ExpandObject(const json& obj, const std::string& where, int depth) {
        CheckShape(obj, where);
        if (depth > kMaxTemplateDepth)
            Fail(where, fmt::format("templates nest deeper than {}", kMaxTemplateDepth));
        json result;
        if (obj.contains("prefab")) {
            std::string path = obj["prefab"].get<std::string>();
            auto t = Resources::Load<Template>(path);
            if (!t) Fail(where, fmt::format("template '{}' not found", path));
            // The place records the template it passed through, as in
            // "objects[1]<props/door>.components[0]". Only this step raises the depth; children
            // keep their parent's.
            result = Expand(t->root, where + "<" + path + ">", depth + 1);
            // Written after the inner expansion, so when the template's root is itself an instance
            // of another template, the outer name replaces the inner one.
            result[kTemplateMark] = t->name();
            json patch = obj;
            patch.erase("prefab");
            patch.erase("overrides");
            // The instance's own children are expanded now because the merge only appends them;
            // the template's children are plain already.
            ExpandChildren(patch, where, depth);
            MergeObject(result, patch);
            // Overrides come after the patch, so a path can also reach a child the instance itself
            // added. They run in file order, which ordered_json keeps, and a later one sees the
            // changes of those before it.
            if (obj.contains("overrides")) {
                for (auto& [path2, over] : obj["overrides"].items()) {
                    std::string at = where + ".overrides." + path2;
                    CheckShape(over, at);
                    json* target = FindChildJson(result, path2);
                    if (!target) {
                        Error(fmt::format("{}: {}.overrides: no object '{}' in template '{}'", source_, where, path2, path));
                        continue;
                    }
                    json p = over;
                    ExpandChildren(p, at, depth);
                    MergeObject(*target, p);
                }
            }
        } else {
            result = obj;
            ExpandChildren(result, where, depth);
        }
        return result;
    }

    GameObject* BuildObject(const json& obj, Transform* parent, GameObject* templateRoot, const std::string& where) {
        Runtime& rt = Runtime::Get();
        std::string name = obj.value("name", std::string("GameObject"));
        GameObject* go = rt.CreateObject(name, parent, parent ? nullptr : scene_);
        // Recorded before anything else can throw, so RemoveBuilt finds this object even when its
        // own components fail.
        built_.emplace_back(go);
        // The mark makes this object the template root for itself and everything below, until a
        // nested template marks its own. Resolve needs the stored name because the object may
        // carry the instance's name instead.
        if (obj.contains(kTemplateMark)) {
            templateRoot = go;
            templateNames_[go] = obj[kTemplateMark].get<std::string>();
        }
        if (obj.contains("tag")) {
            std::string tag = obj["tag"].get<std::string>();
            if (!Tags::IsDefined(tag)) Error(fmt::format("{}: {}.tag: '{}' is not a defined tag (content/settings/tags.json)", source_, where, tag));
            go->SetTag(tag);
        }
        if (obj.contains("layer")) {
            const json& l = obj["layer"];
            // Takes a whole number or a layer name; any other value, such as 2.5, becomes -1 and
            // is reported. The range is tested in 64 bits before the cast, so 4294967299 is
            // refused instead of wrapping to 3.
            int64_t layer = l.is_number_integer() ? l.get<int64_t>() : (l.is_string() ? LayerMask::NameToLayer(l.get<std::string>()) : -1);
            if (layer < 0 || layer > 31) Error(fmt::format("{}: {}.layer: '{}' is not a layer (content/settings/layers.json)", source_, where, l.dump()));
            else go->SetLayer(static_cast<int>(layer));
        }
        // AddComponentFor takes `t` by reference: a RectTransform entry swaps the transform, and
        // the children below must be parented to the new one.
        Transform* t = go->transform();
        std::string err;
        if (obj.contains("position")) {
            Vector3 v;
            if (FromValue(SceneLoader::JsonToValue(obj["position"]), v, &err)) t->SetLocalPosition(v);
            else Error(fmt::format("{}: {}.position: {}", source_, where, err));
        }
        if (obj.contains("rotation")) {
            Quaternion q;
            if (FromValue(SceneLoader::JsonToValue(obj["rotation"]), q, &err)) t->SetLocalRotation(q);
            else Error(fmt::format("{}: {}.rotation: {}", source_, where, err));
        }
        if (obj.contains("scale")) {
            Vector3 v;
            if (FromValue(SceneLoader::JsonToValue(obj["scale"]), v, &err)) t->SetLocalScale(v);
            else Error(fmt::format("{}: {}.scale: {}", source_, where, err));
        }
        if (obj.contains("components")) {
            int i = 0;
            for (const auto& entry : obj["components"]) {
                std::string at = fmt::format("{}.components[{}]", where, i++);
                At(at, [&] { AddComponentFor(entry, go, t, templateRoot, at); });
            }
        }
        if (obj.contains("children")) {
            int i = 0;
            for (const auto& child : obj["children"])
                Build(child, t, templateRoot, fmt::format("{}.children[{}]", where, i++));
        }
        if (obj.contains("active")) go->SetActive(obj["active"].get<bool>());
        return go;
    }

    // The component a file entry names on `go` (the Transform entry sets the transform itself),
    // queued for its fields.
    void AddComponentFor(const json& entry, GameObject* go, Transform*& t, GameObject* templateRoot,
                         const std::string& at) {
        std::string type = ClassOf(entry);
        Component* c = nullptr;
        const ClassInfo* ci = type == "Transform" ? nullptr : Registry::Get().FindClass(type);
        // Also catches an entry for the class the transform already has, such as a second
        // RectTransform, so it is not replaced again. The null test keeps an unknown type, whose
        // `ci` is null, from matching a transform without class info.
        if (type == "Transform" || (t->classInfo() && t->classInfo() == ci)) {
            c = t;
        } else if (ci && ci->isComponent && ci->IsA(Registry::Get().Find<Transform>())) {
            // A Transform subclass (RectTransform) takes the place of the plain one.
            std::unique_ptr<Component> made = ci->createComponent ? ci->createComponent() : nullptr;
            if (auto* nt = dynamic_cast<Transform*>(made.get())) {
                // Ownership moves from the Component pointer to a Transform one, so the first must
                // let go before the second takes the object. If the cast or the replacement fails,
                // `c` stays null and the entry is reported below.
                made.release();
                if (Transform* replaced = go->ReplaceTransform(std::unique_ptr<Transform>(nt))) c = t = replaced;
            }
        } else {
            c = go->AddComponent(type);
        }
        if (!c) {
            Error(fmt::format("{}: {}: unknown component type '{}'", source_, at, type));
            return;
        }
        if (entry.contains("enabled") && !entry["enabled"].get<bool>()) c->SetEnabled(false);
        // Fields wait because a reference may name an object that is not built yet.
        pending_.push_back({Ref<Component>(c), &entry, go, templateRoot, at});
    }

    // A setter that throws is a file error; one that refuses the value is logged and skipped.
    void ApplyFieldsOf(Component* c, const Pending& p) {
        const ClassInfo* info = c->classInfo();
        for (auto& [key, value] : p.entry->items()) {
            // The class key is not a field, but the other word may be: {"component": "Light",
            // "type": "Spot"} sets the field "type". "enabled" was used when the component was
            // added.
            if (key == ClassKey(*p.entry) || key == "enabled") continue;
            std::string at = p.where + "." + key;
            const FieldInfo* f = info ? info->FindField(key) : nullptr;
            if (!f || !f->set) {
                Error(fmt::format("{}: {}: {} has no settable field '{}'", source_, at, c->TypeName(), key));
                continue;
            }
            std::string error;
            bool set = At(at, [&] { return f->set(Instance(c), ToValueResolving(value, at), error); });
            if (!set) Error(fmt::format("{}: {}: {}", source_, at, error));
        }
    }

    void ExpandChildren(json& obj, const std::string& where, int depth) {
        if (!obj.contains("children")) return;
        json& kids = obj["children"];
        if (!kids.is_array()) Fail(where + ".children", "must be an array");
        for (std::size_t i = 0; i < kids.size(); ++i)
            kids[i] = Expand(kids[i], fmt::format("{}.children[{}]", where, i), depth);
    }

    Value ToValueResolving(const json& j, const std::string& at) {
        // {"ref": "/Yard/Pole", "component": "Light"} gives the Light on that object; without
        // "component" it gives the object itself. Arrays and maps are walked below rather than in
        // JsonToValue, so references nested in them are resolved too.
        if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
            std::string comp = j.contains("component") && j["component"].is_string() ? j["component"].get<std::string>() : "";
            std::string error;
            Object* o = Resolve(j["ref"].get<std::string>(), comp, error);
            if (!o) {
                Error(fmt::format("{}: {}: {}", source_, at, error));
                return Value();
            }
            return Value(o);
        }
        if (j.is_array()) {
            Array a;
            for (std::size_t i = 0; i < j.size(); ++i) a.push_back(ToValueResolving(j[i], fmt::format("{}[{}]", at, i)));
            return a;
        }
        // An object with one string member whose key is an asset kind, like {"prefab":
        // "props/door"}, is not a map: it falls through to JsonToValue, which loads it. This test
        // must match the one there.
        if (j.is_object() && !(j.size() == 1 && j.begin().value().is_string() && Resources::IsAssetKind(j.begin().key()))) {
            Value m{Map{}};
            for (auto& [k, v] : j.items()) m.set(k, ToValueResolving(v, at + "." + k));
            return m;
        }
        Value v = SceneLoader::JsonToValue(j);
        // The only objects that get here are asset references, so the first member exists and is a
        // string; nil means the load failed.
        if (j.is_object() && v.isNil())
            Error(fmt::format("{}: {}: {} '{}' not found", source_, at, j.begin().key(), j.begin().value().get<std::string>()));
        return v;
    }

    // Turns a path into an object or component. With a leading slash, "/Door/Hinge/Pin" splits
    // into the root name "Door" and the tail "Hinge/Pin"; without one, the search starts at the
    // object that owns the component being set. On failure it returns null and fills `error`,
    // which the caller must report.
    Object* Resolve(std::string_view path, const std::string& componentType, std::string& error) {
        GameObject* owner = current_ ? current_->owner : nullptr;
        GameObject* troot = current_ ? current_->templateRoot : nullptr;
        Transform* found = nullptr;
        if (!path.empty() && path[0] == '/') {
            std::string_view rest = path.substr(1);
            auto slash = rest.find('/');
            std::string first(rest.substr(0, slash));
            std::string_view tail = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            // Inside a template, its own root comes first and answers to both its present name and
            // the template's name. Two doors renamed "Left" and "Right" thus each resolve
            // "/Door/Hinge" to their own hinge. Once the name matches, a missing tail is an error;
            // the scene roots are not tried.
            if (troot && (first == troot->name() || first == templateNames_[troot])) {
                found = troot->transform()->Find(tail);
            } else {
                // Several roots may share a name, so the search goes on until one of them has the
                // tail.
                for (GameObject* root : CandidateRoots())
                    if (root->name() == first) {
                        found = root->transform()->Find(tail);
                        if (found) break;
                    }
            }
        } else if (owner) {
            found = owner->transform()->Find(path);
        }
        if (!found) {
            error = fmt::format("reference '{}' not found{}", path, Hint(path));
            return nullptr;
        }
        if (componentType.empty()) return found->gameObject();
        if (Component* c = found->gameObject()->GetComponent(componentType)) return c;
        error = fmt::format("reference '{}' has no component '{}'", path, componentType);
        return nullptr;
    }

    // Order sets priority: the scene being built, then the active scene if allowed, then the kept
    // one. The `s != scene_` test keeps the same roots from being listed twice.
    std::vector<GameObject*> CandidateRoots() {
        std::vector<GameObject*> roots;
        if (scene_) roots = scene_->roots();
        if (Scene* s = Runtime::Get().activeScene(); searchActiveScene_ && s && s != scene_)
            roots.insert(roots.end(), s->roots().begin(), s->roots().end());
        if (Scene* k = Runtime::Get().keptScene())
            roots.insert(roots.end(), k->roots().begin(), k->roots().end());
        return roots;
    }

    // "; is the object named 'pole'?" when an object differs only in case.
    std::string Hint(std::string_view path) {
        // Only the last part is compared: for "/Yard/Pole" that is "Pole", lowered to "pole". A
        // wrong case in an earlier part is not pointed out.
        std::string last(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
        std::string want = Lower(last);
        std::string hint;
        Runtime::Get().ForEachObject(true, [&](GameObject* g) {
            if (g->name() != last && Lower(g->name()) == want) {
                hint = fmt::format("; is the object named '{}'?", g->name());
                return false;
            }
            return true;
        });
        return hint;
    }

    std::string source_;
    Scene* scene_;
    bool searchActiveScene_;
    std::vector<Ref<GameObject>> built_;  // creation order
    std::vector<Pending> pending_;
    Pending* current_ = nullptr;
    std::map<GameObject*, std::string> templateNames_;
    int errors_ = 0;
};

}  // namespace

void SceneLoader::RegisterSettingsHandler(std::string key, SettingsHandler handler) {
    Handlers()[std::move(key)] = std::move(handler);
}

// Converts without resolving: {"ref": ...} comes out as a plain map here, so component fields go
// through ToValueResolving instead. Types with no counterpart, such as binary, give nil.
Value SceneLoader::JsonToValue(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return Value();
        case json::value_t::boolean: return Value(j.get<bool>());
        case json::value_t::number_integer: return Value(j.get<int64_t>());
        case json::value_t::number_unsigned: return Value(static_cast<int64_t>(j.get<uint64_t>()));
        case json::value_t::number_float: return Value(j.get<double>());
        case json::value_t::string: return Value(j.get<std::string>());
        case json::value_t::array: {
            Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(JsonToValue(e));
            return a;
        }
        case json::value_t::object: {
            if (j.size() == 1 && j.begin().value().is_string() && Resources::IsAssetKind(j.begin().key()))
                return Value(Resources::LoadKind(j.begin().key(), j.begin().value().get<std::string>()));
            Value m{Map{}};
            for (auto& [k, v] : j.items()) m.set(k, JsonToValue(v));
            return m;
        }
        default: return Value();
    }
}

namespace {
// A scene file's objects, built held, then its scene settings, then every field.
void BuildScene(Builder& b, Scene& scene, const json& doc, std::vector<json>& expandedTrees) {
    const std::string& source = b.source();
    if (!doc.is_object()) throw FileError(source + ": the file must hold a JSON object");
    if (doc.contains("objects")) {
        if (!doc["objects"].is_array()) throw FileError(source + ": objects: must be an array");
        int i = 0;
        for (const auto& obj : doc["objects"]) {
            std::string where = fmt::format("objects[{}]", i++);
            json expanded = b.Expand(obj, where, 0);
            b.Build(expanded, nullptr, nullptr, where);
            // Moving hands over the nested arrays without relocating their elements, so the queued
            // entry pointers stay valid, also when the vector grows.
            expandedTrees.push_back(std::move(expanded));  // the fields point into it until set
        }
    }
    // Settings run when all objects exist but before their fields are set; an unknown key is a
    // soft error.
    for (auto& [key, value] : doc.items()) {
        if (key == "name" || key == "objects") continue;
        auto it = Handlers().find(key);
        if (it == Handlers().end()) {
            b.Error(fmt::format("{}: {}: unknown scene setting", source, key));
            continue;
        }
        Guard("SceneLoader", key, [&] { it->second(scene, SceneLoader::JsonToValue(value)); });
    }
    b.ApplyFields();
}
}  // namespace

// Returns the number of soft errors. A failure that escapes the build arrives as a LoadError,
// after the objects made from the file have been removed and before `beforeActivate` or any
// activation runs.
int SceneLoader::Load(Scene& scene, const json& doc, const std::string& sourceName,
                      const std::function<void()>& beforeActivate) {
    Runtime& rt = Runtime::Get();
    Builder b(sourceName, &scene, false);
    std::vector<json> expandedTrees;
    {
        Runtime::BuildScope build(rt, &scene);
        try {
            Within(sourceName, [&] { BuildScene(b, scene, doc, expandedTrees); });
        } catch (const LoadError&) {
            b.RemoveBuilt();
            throw;
        }
        build.Close({});  // the tree stays held until it is activated below
    }
    if (beforeActivate) beforeActivate();
    // Every root of the scene: what the file made, and what its components made while built.
    rt.ActivateHeld(scene.roots());
    return b.errors();
}

namespace {
// Shared by the Instantiate overloads. Unlike a scene load it does not pass file errors on: it
// removes what was built, logs and returns null. Soft errors are logged and the object is still
// returned.
GameObject* InstantiateImpl(const std::shared_ptr<Template>& t, Transform* parent, const Vector3* position,
                            const Quaternion* rotation) {
    if (!t) {
        Log::Error("Instantiate: no template");
        return nullptr;
    }
    Runtime& rt = Runtime::Get();
    std::string source = fmt::format("template '{}'", t->path);
    // The copy goes to the parent's scene, or to the active one without a parent. `true` lets
    // absolute references reach the active scene either way.
    Builder b(source, parent ? parent->gameObject()->scene() : rt.activeScene(), true);
    GameObject* root = nullptr;
    json expanded;
    Runtime::BuildScope build(rt);
    try {
        Within(source, [&] {
            expanded = b.Expand(t->root, "root", 0);
            // Expand marks only the templates it finds inside the tree, so the outermost one is
            // marked here; without it "/Door/Hinge" would not look in this copy first.
            expanded[kTemplateMark] = t->name();
            root = b.Build(expanded, parent, nullptr, "root");
            // The requested placement comes after Build so it overrides the root's own "position"
            // and "rotation", and before ApplyFields so setters already see the object there.
            if (position) root->transform()->SetPosition(*position);
            if (rotation) root->transform()->SetRotation(*rotation);
            b.ApplyFields();
        });
    } catch (const LoadError& e) {
        b.RemoveBuilt();
        build.Close({});
        Log::Error("Instantiate: {}", e.what());
        return nullptr;
    }
    Ref<GameObject> made(root);  // its own Awake may destroy it
    build.Close({root});
    return made.get();
}

}  // namespace

GameObject* Instantiate(const std::shared_ptr<Template>& t, Transform* parent) {
    return InstantiateImpl(t, parent, nullptr, nullptr);
}

GameObject* Instantiate(const std::shared_ptr<Template>& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return InstantiateImpl(t, parent, &position, &rotation);
}

GameObject* Instantiate(std::string_view templatePath, Transform* parent) {
    // A template read from disk stays in the resource cache, so later calls skip the parsing.
    auto t = Resources::Load<Template>(templatePath);
    if (!t) {
        Log::Error("Instantiate: template '{}' not found", templatePath);
        return nullptr;
    }
    return Instantiate(t, parent);
}

}  // namespace engine
