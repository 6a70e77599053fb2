// Event<Args...>: identity-based add and remove, changes during a raise wait for the next one,
// handlers of destroyed owners are skipped, a throwing handler does not stop the others.
#include "tests/core/recorder.h"

#include <gtest/gtest.h>

namespace coretest {
namespace {
using namespace engine;
using Strings = std::vector<std::string>;

class Listener : public Component {
public:
    std::string label;
    void OnValue(int v) { Note(label + ":" + std::to_string(v)); }
    void Other(int v) { Note(label + " other:" + std::to_string(v)); }
};

class Events : public ::testing::Test {
protected:
    World world{{.content = FixtureContent()}};
    Event<int> ev;
    Listener* a = Make("a");
    Listener* b = Make("b");
    void SetUp() override { Calls().clear(); }
    static Listener* Make(std::string label) {
        auto* l = GameObject::Create(label)->AddComponent<Listener>();
        l->label = std::move(label);
        return l;
    }
};

TEST_F(Events, AddingTheSameIdentityTwiceKeepsOne) {
    ev.Add(a, &Listener::OnValue);
    ev.Add(a, &Listener::OnValue);
    ev.Add(a, &Listener::Other);  // another member function is another identity
    ev.Add(a, "key", [](int v) { Note("lambda:" + std::to_string(v)); });
    ev.Add(a, "key", [](int v) { Note("second lambda:" + std::to_string(v)); });
    EXPECT_EQ(ev.HandlerCount(), 3u);
    ev.Raise(1);
    EXPECT_EQ(Calls(), (Strings{"a:1", "a other:1", "lambda:1"}));
}

TEST_F(Events, RemoveByIdentity) {
    ev.Add(a, &Listener::OnValue);
    ev.Add(b, &Listener::OnValue);
    ev.Add(a, "key", [](int) { Note("lambda"); });
    ev.Remove(a, &Listener::OnValue);
    ev.Remove(b, "key");  // no such identity: nothing happens
    ev.Raise(2);
    ev.Remove(a, "key");
    ev.Raise(3);
    EXPECT_EQ(Calls(), (Strings{"b:2", "lambda", "b:3"}));
}

TEST_F(Events, ChangesDuringARaiseTakeEffectNextRaise) {
    ev.Add(a, "remover", [&](int v) {
        Note("remover:" + std::to_string(v));
        ev.Remove(b, &Listener::OnValue);
        ev.Add(a, &Listener::OnValue);
    });
    ev.Add(b, &Listener::OnValue);
    ev.Raise(1);  // b was removed during the raise but still hears it; a was added but does not
    ev.Raise(2);
    EXPECT_EQ(Calls(), (Strings{"remover:1", "b:1", "remover:2", "a:2"}));
}

TEST_F(Events, HandlerOfDestroyedOwnerIsSkipped) {
    ev.Add(a, &Listener::OnValue);
    ev.Add(b, &Listener::OnValue);
    ev.Add(b->gameObject(), "by-object", [](int) { Note("object handler"); });
    Destroy(b->gameObject());
    ev.Raise(1);  // still alive this frame
    world.Frame();
    ev.Raise(2);
    EXPECT_EQ(Calls(), (Strings{"a:1", "b:1", "object handler", "a:2"}));
}

TEST_F(Events, ThrowingHandlerIsLoggedAndOthersRun) {
    ev.Add(a, "thrower", [](int) { throw std::runtime_error("handler broke"); });
    ev.Add(b, &Listener::OnValue);
    ev.Raise(5);
    EXPECT_EQ(Calls(), (Strings{"b:5"}));
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "handler broke"));
}

TEST_F(Events, PlainOwnerAndRemoveAll) {
    int owner = 0;
    ev.Add(&owner, "k", [](int v) { Note("plain:" + std::to_string(v)); });
    ev.Add(a, &Listener::OnValue);
    ev.RemoveAllOf(a);
    ev.Raise(4);
    EXPECT_EQ(Calls(), (Strings{"plain:4"}));
    ev.Clear();
    EXPECT_TRUE(ev.empty());
}

}  // namespace
}  // namespace coretest
