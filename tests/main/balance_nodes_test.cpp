// GemNode and CoinNode: counting to the displayed balance on its event (gems at once, coins a
// second later), the plain balance without a counter, the inactive case, the instance, and a
// pending count that dies with its widget.
#include "tests/main/main_fixture.h"

#include "src/main/balance_nodes.h"
#include "src/main/counting_number.h"

namespace main_test {

using swish::CoinNode;
using swish::CountingNumber;
using swish::DataPlayer;
using swish::GemNode;

class BalanceNodesTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        MakeSoundService();
        canvas = MakeCanvas();
        world->Frame();
    }
    DataPlayer& player() { return DataPlayer::getInstance(); }

    // A widget with an icon and a text (with a counter when asked), enabled once built.
    template <class Node>
    Node* MakeNode(const std::string& name, bool counter) {
        GameObject* go = engine::CreateUIObject(name, canvas);
        go->SetActive(false);
        GameObject* icon = engine::CreateUIObject("Icon", go->transform());
        engine::Text* text = MakeText("Text", go->transform(), "?");
        if (counter) text->gameObject()->AddComponent<CountingNumber>();
        auto* node = go->AddComponent<Node>();
        if constexpr (std::is_same_v<Node, GemNode>) node->iconGem = icon, node->textGem = text->gameObject();
        else node->iconCoin = icon, node->textCoin = text->gameObject();
        go->SetActive(true);
        return node;
    }
    static engine::Text* TextOf(GemNode* n) { return n->textGem->GetComponent<engine::Text>(); }
    static engine::Text* TextOf(CoinNode* n) { return n->textCoin->GetComponent<engine::Text>(); }

    struct Timing {
        int firstChange = -1;  // frames after the event until the text first moves (0: that frame)
        int done = -1;         // frames until it shows the new balance
    };
    template <class Node>
    Timing Watch(Node* node, const std::string& from, const std::string& to, int limit = 300) {
        Timing t;
        for (int f = 0; f <= limit && t.done < 0; ++f) {
            if (f > 0) world->Frame();
            const std::string shown = TextOf(node)->text;
            if (t.firstChange < 0 && shown != from) t.firstChange = f;
            if (shown == to) t.done = f;
        }
        return t;
    }

    engine::RectTransform* canvas = nullptr;
};

// A counter showing 100 and a displayed balance set to 130: the gem widget counts over about
// 1 s from that frame; the coin widget starts 1 s of real time later.
TEST_F(BalanceNodesTest, CountersCountToTheNewDisplayedBalance) {
    player().numGemDisplay = 100;
    player().numCoinDisplay = 100;
    player().numCoin = 130;
    GemNode* gem = MakeNode<GemNode>("Gem", true);
    CoinNode* coin = MakeNode<CoinNode>("Coin", true);
    ASSERT_EQ(TextOf(gem)->text, "100");
    ASSERT_EQ(TextOf(coin)->text, "100");

    player().setNumGemDisplay(130);
    Timing g = Watch(gem, "100", "130");
    EXPECT_EQ(g.firstChange, 1) << "the count starts in the event's frame and moves on the next";
    EXPECT_NEAR(g.done, 60, 2);
    EXPECT_TRUE(LogHas("GemNode.Refresh"));

    player().setNumCoinDisplay(130);
    Timing c = Watch(coin, "100", "130");
    EXPECT_NEAR(c.firstChange, 61, 2) << "coins wait 1 s for the flying coins";
    EXPECT_NEAR(c.done, 120, 3);
}

TEST_F(BalanceNodesTest, WithoutACounterTheRealBalanceShowsAtOnce) {
    GemNode* gem = MakeNode<GemNode>("Gem", false);
    CoinNode* coin = MakeNode<CoinNode>("Coin", false);
    player().numGem = 500;
    player().setNumGemDisplay(130);
    EXPECT_EQ(TextOf(gem)->text, "500");
    player().numCoin = 77;
    player().setNumCoinDisplay(12);
    EXPECT_EQ(TextOf(coin)->text, "77");
}

TEST_F(BalanceNodesTest, AnInactiveWidgetOnlyLogsAndShowsTheDisplayUncountedWhenEnabled) {
    player().numGemDisplay = 100;
    GemNode* gem = MakeNode<GemNode>("Gem", true);
    gem->gameObject()->SetActive(false);
    player().setNumGemDisplay(140);
    EXPECT_EQ(LogCount("GemNode.Refresh Not Active"), 1);
    EXPECT_EQ(TextOf(gem)->text, "100");
    world->Frames(90);
    EXPECT_EQ(TextOf(gem)->text, "100");

    gem->gameObject()->SetActive(true);
    EXPECT_EQ(TextOf(gem)->text, "140");
    EXPECT_TRUE(gem->textGem->GetComponent<CountingNumber>()->endedAnimation);
}

TEST_F(BalanceNodesTest, InstanceFollowsEnabling) {
    GemNode* a = MakeNode<GemNode>("A", true);
    EXPECT_EQ(GemNode::instance.get(), a);
    GemNode* b = MakeNode<GemNode>("B", true);
    EXPECT_EQ(GemNode::instance.get(), b);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(GemNode::instance.get(), b) << "disabling another widget leaves the instance";
    b->gameObject()->SetActive(false);
    EXPECT_EQ(GemNode::instance.get(), nullptr);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(GemNode::instance.get(), a);
    EXPECT_GE(LogCount("GemNode.OnEnable"), 3);
    EXPECT_GE(LogCount("GemNode.OnDisable"), 2);

    CoinNode* coin = MakeNode<CoinNode>("Coin", true);
    EXPECT_EQ(CoinNode::instance.get(), coin);
    engine::DestroyImmediate(coin->gameObject());
    EXPECT_EQ(CoinNode::instance.get(), nullptr);
}

TEST_F(BalanceNodesTest, APendingDelayedCountDiesWithItsWidget) {
    player().numCoinDisplay = 100;
    player().numCoin = 100;
    CoinNode* disabled = MakeNode<CoinNode>("Disabled", true);
    CoinNode* destroyed = MakeNode<CoinNode>("Destroyed", true);
    player().numCoin = 130;
    player().setNumCoinDisplay(130);  // both wait 1 s
    world->Frames(20);
    disabled->SetEnabled(false);
    engine::Destroy(destroyed->gameObject());
    world->Frames(150);
    EXPECT_EQ(TextOf(disabled)->text, "100") << "the disabled widget's count never started";
    EXPECT_EQ(ErrorCount(), 0) << world->log().Text();
    // The bus no longer calls the destroyed widget.
    player().setNumCoinDisplay(150);
    world->Frames(5);
}

}  // namespace main_test
