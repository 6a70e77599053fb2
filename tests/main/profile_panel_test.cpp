// The profile panel of the settings screen: nickname editing and its rule, the avatar grid and
// its marks, the upload on close, and the rewarded-advertisement unlock of an avatar cell.
#include "tests/main/settings_fixture.h"

#include "src/common/notification_center.h"
#include "src/network/profile_controller.h"
#include "src/shop/ad_controller.h"

#include "engine/core/transform.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"

namespace swish::testing {
namespace {

// Tests open the panel from its template, drive it by clicks, typed keys or direct calls, and then
// compare what the player data, the widgets, the notifications and the requests say. The player's
// name and avatar are set before the panel exists, so the first text, picture and mark come from
// them. Child paths are relative to the panel's Frame.
class ProfilePanelTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // Several tests type Erase(6) to clear these six letters; a starting name of another
        // length needs those counts changed too.
        DataPlayer::getInstance().setUname("Rookie");
        DataPlayer::getInstance().setAvatar(2);
    }
    engine::GameObject* Find(const std::string& child) { return ui->Find(At(child)); }
    // Counts inactive parents as well, so a child under a hidden node reads as not shown.
    bool Shown(const std::string& child) { return Find(child)->activeInHierarchy(); }
    // Reads only the component's own flag: a label under an inactive node can still count as on.
    // The rule and error labels are checked this way.
    bool TextOn(const std::string& child) { return Find(child)->GetComponent<engine::Text>()->enabled(); }
    engine::InputField* Field() { return Find("EditNicknameNode/InputNickname")->GetComponent<engine::InputField>(); }
    // Into editing through the edit button and focus on the field, as a player taps them.
    void StartTyping() {
        // The order matters: the input field sits under a node that is shown only while editing,
        // so it can't be clicked before the edit button.
        ASSERT_TRUE(ui->Click(At("NicknameDisplay/ButtonEdit")));
        ASSERT_TRUE(ui->Click(At("EditNicknameNode/InputNickname")));
        ASSERT_TRUE(Field()->isFocused());
    }
    // Editing starts with the stored name in the field, so n has to match that name's length for
    // the new text to replace it.
    static std::string Erase(std::size_t n) { return std::string(n, '\b'); }
    // Null means that no avatar was put over the template's own picture.
    const engine::Sprite* ProfilePicture() {
        return static_cast<const engine::Sprite*>(Find("ImageProfile")->GetComponent<engine::Image>()->overrideSprite.get());
    }
    // Tests compare sprites by address, which works because loading the same path again yields the
    // same sprite object.
    static std::shared_ptr<engine::Sprite> AvatarSprite(int id) {
        return engine::Resources::Load<engine::Sprite>(AvatarGridItem::SpritePath(id));
    }
};

// Calls the panel directly and fills the field with SetText, so focus and key handling play no
// part. Two spaces, "ab" and two spaces are six units but two after trimming, hence refused: the
// trim comes before the count. Fifteen letters and the ball are 16 code points but 17 UTF-16
// units, also refused, which tells the unit count from a character count.
TEST_F(ProfilePanelTest, ANameIsTrimmedAndMustHoldThreeToSixteenUtf16Units) {
    OpenPanel();
    PanelSettings* panel = ui->Find(kPanel)->GetComponent<PanelSettings>();
    struct Case {
        const char* typed;
        const char* stored;  // null: refused
    } cases[] = {
        {"  ab  ", nullptr},
        {"abc", "abc"},
        {"abcdefghijklmnop", "abcdefghijklmnop"},  // 16
        {"abcdefghijklmnopq", nullptr},            // 17
        {"abcdefghijklmn\xF0\x9F\x8F\x80", "abcdefghijklmn\xF0\x9F\x8F\x80"},  // 14 + a non-BMP ball: 16
        {"abcdefghijklmno\xF0\x9F\x8F\x80", nullptr},                          // 15 + 2
        {"\xE3\x80\x80" "Ana\xC2\xA0", "Ana"},  // ideographic and no-break spaces are white space too
        {"O'Neil, \"Jr\"", "O'Neil, \"Jr\""},  // quotes and commas as typed
    };
    for (const Case& c : cases) {
        // Reset for each case, so that a refused name is told by "Rookie" staying and not by the
        // name a previous case stored.
        DataPlayer::getInstance().setUname("Rookie");
        panel->TouchChangeNickname();
        ASSERT_TRUE(Shown("EditNicknameNode"));
        EXPECT_TRUE(TextOn("EditNicknameNode/Rules"));
        EXPECT_FALSE(Shown("NicknameDisplay"));
        Field()->SetText(c.typed);
        panel->ConfirmChangeNickname();
        if (c.stored) {
            EXPECT_EQ(DataPlayer::getInstance().Uname(), c.stored) << c.typed;
            EXPECT_FALSE(Shown("EditNicknameNode")) << c.typed;
            EXPECT_TRUE(Shown("NicknameDisplay")) << c.typed;
            EXPECT_FALSE(TextOn("EditNicknameNode/Invalid")) << c.typed;
        } else {
            EXPECT_EQ(DataPlayer::getInstance().Uname(), "Rookie") << c.typed;
            EXPECT_TRUE(Shown("EditNicknameNode")) << c.typed << ": editing stays open";
            EXPECT_TRUE(TextOn("EditNicknameNode/Invalid")) << c.typed;
            // A refusal leaves editing open; cancelling brings the panel back to the display state
            // that the next case starts from.
            panel->TouchCancelNickname();
        }
    }
    // Stored at once, in the database too.
    Restart();
    // The name from the last case in the table is the one that survives, so a case added after it
    // changes this expectation.
    EXPECT_EQ(DataPlayer::getInstance().Uname(), "O'Neil, \"Jr\"");
}

TEST_F(ProfilePanelTest, ATypedNameEndsWithReturnPostsOnceAndTheNicknameShowsIt) {
    OpenPanel();
    EXPECT_EQ(ui->TextOf(At("NicknameDisplay")), "Rookie");
    // Records from here on, after the panel has opened, so the count covers the edit alone.
    BusRecorder bus({NotificationCenter::CHANGE_NICKNAME});
    StartTyping();
    EXPECT_EQ(Field()->text(), "Rookie") << "editing starts from the stored name";
    // The six backspaces clear "Rookie", and the closing line break acts as Return, which confirms
    // without the button.
    ui->Type(Erase(6) + "Skyhook\n");
    EXPECT_EQ(DataPlayer::getInstance().Uname(), "Skyhook");
    EXPECT_EQ(bus.names.size(), 1u);
    EXPECT_EQ(ui->TextOf(At("NicknameDisplay")), "Skyhook");
    EXPECT_TRUE(Shown("LevelNode"));

    // The confirm button while typing: the press ends the edit (a confirmation), the release
    // finds the controls gone. One post.
    bus.names.clear();
    StartTyping();
    // Seven backspaces for "Skyhook". There is no line break this time, so only the press on the
    // button can store the name.
    ui->Type(Erase(7) + "Dimes");
    ASSERT_TRUE(ui->Click(At("EditNicknameNode/ButtonConfirm")));
    EXPECT_EQ(DataPlayer::getInstance().Uname(), "Dimes");
    EXPECT_EQ(bus.names.size(), 1u);
}

// The press on cancel ends the edit before the button hears it: the name must not be stored.
TEST_F(ProfilePanelTest, APressOnCancelWhileTypingStoresNothing) {
    OpenPanel();
    BusRecorder bus({NotificationCenter::CHANGE_NICKNAME});
    StartTyping();
    ui->Type(Erase(6) + "Brick");
    ASSERT_TRUE(ui->Click(At("EditNicknameNode/ButtonCancel")));
    // Gives a confirmation that arrives after the click time to show itself before the checks for
    // nothing stored and nothing posted.
    world.Frames(2);
    EXPECT_EQ(DataPlayer::getInstance().Uname(), "Rookie");
    EXPECT_TRUE(bus.names.empty());
    EXPECT_FALSE(Shown("EditNicknameNode"));
    EXPECT_EQ(ui->TextOf(At("NicknameDisplay")), "Rookie");

    // The next edit confirms as usual.
    StartTyping();
    // Still six backspaces, because the cancelled "Brick" never replaced "Rookie".
    ui->Type(Erase(6) + "Swish\n");
    EXPECT_EQ(DataPlayer::getInstance().Uname(), "Swish");
    // Cancel without the field in focus leaves no flag behind for the next edit.
    ASSERT_TRUE(ui->Click(At("NicknameDisplay/ButtonEdit")));
    ASSERT_TRUE(ui->Click(At("EditNicknameNode/ButtonCancel")));
    StartTyping();
    ui->Type(Erase(5) + "Lob\n");
    EXPECT_EQ(DataPlayer::getInstance().Uname(), "Lob");
}

// The child at index i holds avatar i + 1, so AvatarCell_5 in a path is Cell(4) in the loops.
TEST_F(ProfilePanelTest, TheGridHasACellPerAvatarAndUseMovesEveryMarkAndThePicture) {
    OpenPanel();
    engine::GameObject* grid = Find("AvatarsNode/AvatarsScrollView");
    ASSERT_EQ(grid->transform()->childCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Cell(i)->avatarCfg.id, i + 1);
        EXPECT_EQ(Cell(i)->selectImage->enabled(), i + 1 == 2) << i;
        EXPECT_EQ(Cell(i)->imageIcon->overrideSprite, AvatarSprite(i + 1)) << i;
        // Guards against cells picking up another scale when they are placed under the grid.
        EXPECT_EQ(Cell(i)->transform()->localScale(), engine::Vector3::one());
    }
    EXPECT_EQ(ProfilePicture(), AvatarSprite(2).get());

    std::vector<int> posted;
    NotificationCenter::getInstance().Register(
        NotificationCenter::AVATAR_USE,
        DelegateNoti(this, "ids", [&](const GenericDictionary& b) { posted.push_back(b.GetValueInt("id")); }));
    // Opening the panel may already have left sounds in the record, so later counts are taken
    // relative to this one.
    const int buttons = OneShots("button");
    ASSERT_TRUE(ui->Click(At("AvatarsNode/AvatarsScrollView/AvatarCell_5")));
    EXPECT_EQ(DataPlayer::getInstance().Avatar(), 5);
    EXPECT_EQ(posted, std::vector<int>{5});
    EXPECT_EQ(ProfilePicture(), AvatarSprite(5).get());
    // Checks all ten cells, so the old mark on index 1 has to go off as well as the new one on.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Cell(i)->selectImage->enabled(), i == 4) << i;
    EXPECT_EQ(OneShots("button"), buttons + 1);

    // The avatar in use: only the button sound.
    ASSERT_TRUE(ui->Click(At("AvatarsNode/AvatarsScrollView/AvatarCell_5")));
    EXPECT_EQ(posted, std::vector<int>{5});
    EXPECT_EQ(OneShots("button"), buttons + 2);
    // The owner and the key "ids" identify the handler, so a null callback is enough here. It must
    // come off before the test ends, because it writes to the local list by reference.
    NotificationCenter::getInstance().UnRegister(NotificationCenter::AVATAR_USE, DelegateNoti(this, "ids", nullptr));

    Restart();
    EXPECT_EQ(DataPlayer::getInstance().Avatar(), 5) << "stored at once";
}

// The table holds ids 1 to 10, so 42 matches no cell and no picture.
TEST_F(ProfilePanelTest, AnAvatarWithoutATableRowLeavesThePictureAndMarksNoCell) {
    DataPlayer::getInstance().setAvatar(42);
    OpenPanel();
    EXPECT_EQ(ProfilePicture(), nullptr) << "the template's picture stays";
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Cell(i)->selectImage->enabled()) << i;
    // Index 6 is avatar 7: a normal choice must still work from the state with nothing marked.
    Cell(6)->Use();
    EXPECT_EQ(ProfilePicture(), AvatarSprite(7).get());
    GenericDictionary bag;
    // An id without a row can also arrive by notification; the picture then keeps the last valid
    // avatar, 7.
    bag.Add("id", 99);
    NotificationCenter::getInstance().Notify(NotificationCenter::AVATAR_USE, bag);
    EXPECT_EQ(ProfilePicture(), AvatarSprite(7).get());
}

TEST_F(ProfilePanelTest, ClosingUploadsTheProfileOnceAfterAChangeWithinThatOpening) {
    auto* profile = engine::GameObject::Create("ProfileController")->AddComponent<ProfileController>();
    profile->inited = true;  // the account is up: only the snapshot is under test
    const std::string snapshot = CustomConfig::homeUrl + "/snapshot";
    OpenPanel();
    auto close = [&] { ASSERT_TRUE(ui->Click(At("ButtonClose"))); };
    // Activates the same panel again and does not build a new one, so it is the activation that
    // has to clear the memory of earlier changes.
    auto open = [&] {
        ui->Find(kPanel)->SetActive(true);
        world.Frame();
    };

    close();  // nothing changed
    // The request may go out some frames after the close, so a count taken at once would prove
    // little.
    world.Frames(3);
    EXPECT_EQ(fake->CountRequests(snapshot), 0);
    EXPECT_FALSE(ui->Find(kPanel)->activeSelf());

    open();
    ASSERT_TRUE(ui->Click(At("AvatarsNode/AvatarsScrollView/AvatarCell_3")));
    close();
    world.Frames(3);
    // Asserted, not just expected, because back() below needs at least one request.
    ASSERT_EQ(fake->CountRequests(snapshot), 1);
    const engine::FormFields form = fake->requests().back().form;
    const std::map<std::string, std::string> fields(form.begin(), form.end());
    EXPECT_EQ(fields.at("avatar"), "3");

    open();  // a new opening starts clean
    close();
    world.Frames(3);
    // Counts run over the whole test: still 1 means this opening sent nothing, and the rename
    // below brings it to 2.
    EXPECT_EQ(fake->CountRequests(snapshot), 1);

    open();
    StartTyping();
    ui->Type(Erase(6) + "Glass\n");
    close();
    world.Frames(3);
    EXPECT_EQ(fake->CountRequests(snapshot), 2);
}

// Adds the advertisement service and one cell to the panel tests. Tests call Open first, since it
// sets both pointers, then choose how the showing ends and call watchAd directly on the cell.
class AvatarAdTest : public ProfilePanelTest {
protected:
    // The panel with the advertisement service, whose first loads answer with `fill`.
    void Open(engine::AdFillMode fill) {
        engine::AdsSdk::SetShowSeconds(0);
        // Set before the controller is created, because its first loads already use this mode.
        engine::AdsSdk::SetFillMode(fill);
        ads = engine::GameObject::Create("AdController")->AddComponent<AdController>();
        OpenPanel();
        world.Frames(2);  // the advertisements load (or fail to)
        cell = Cell(3);
    }
    int Completions() { return engine::Analytics::Count("reward_ad_complete"); }
    // Searches by name through the whole scene, so it finds a dialog under the cell as well as one
    // at the root.
    engine::GameObject* Dialog() { return engine::GameObject::Find("MessageDialog"); }
    AdController* ads = nullptr;
    AvatarGridItem* cell = nullptr;
};

TEST_F(AvatarAdTest, WithoutAnAdvertisementTheCellSaysSoForTwoSeconds) {
    Open(engine::AdFillMode::Never);
    ASSERT_FALSE(ads->isShopRewardedAdLoaded());
    cell->watchAd();
    EXPECT_EQ(engine::Analytics::Count("reward_ad_touch"), 1);
    EXPECT_EQ(engine::Analytics::Count("reward_ad_cant_watch"), 1);
    ASSERT_NE(Dialog(), nullptr);
    // This message hangs on the cell itself, unlike the unlock message, which stands at the root.
    EXPECT_EQ(Dialog()->transform()->parent(), cell->transform());
    EXPECT_EQ(ui->TextOf(At("AvatarsNode/AvatarsScrollView/AvatarCell_4/MessageDialog/Frame/Message")), "Trying to find Ad");
    // 1.9 s and then 0.2 s make 2.1 s, so the two checks lie on either side of the two-second
    // limit.
    world.Seconds(1.9);
    EXPECT_NE(Dialog(), nullptr);
    world.Seconds(0.2);
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(AvatarAdTest, AnEarnedViewShowsTheUnlockATenthOfASecondAfterTheClose) {
    Open(engine::AdFillMode::Always);
    ASSERT_TRUE(ads->isShopRewardedAdLoaded());
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Earn);
    bool closed = false;
    // Marks the moment of the close, so that the delay of the dialog is measured from there and
    // not from the tap.
    ads->getShopRewardedAd()->closed.Add(this, "seen", [&] { closed = true; });
    cell->watchAd();
    ASSERT_TRUE(world.RunUntil([&] { return closed; }, 10));
    EXPECT_EQ(Completions(), 1);
    // At the close the reward is only noted in this flag; the dialog follows later and clears it,
    // so one view shows one message.
    EXPECT_TRUE(cell->isRewardedAdFinished);
    EXPECT_EQ(Dialog(), nullptr);
    world.Seconds(0.12);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(ui->TextOf("/MessageDialog/Frame/Message"), "Avatars Unlocked");
    EXPECT_FALSE(cell->isRewardedAdFinished);
}

TEST_F(AvatarAdTest, AClosedViewWithoutTheRewardShowsNothing) {
    Open(engine::AdFillMode::Always);
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Close);
    cell->watchAd();
    // Well past the tenth of a second after which an earned view would show its dialog.
    world.Seconds(0.5);
    EXPECT_EQ(Completions(), 0);
    EXPECT_EQ(Dialog(), nullptr);
}

// Two taps before the advertisement opens: one showing, one completion. The next object (the
// service replaces a closed one) takes a tap again.
TEST_F(AvatarAdTest, TwoTapsOnOneAdvertisementRecordOneCompletion) {
    Open(engine::AdFillMode::Always);
    const engine::RewardedAd* first = ads->getShopRewardedAd();
    cell->watchAd();
    cell->watchAd();
    world.Seconds(0.3);
    EXPECT_EQ(Completions(), 1);
    // A second set of handlers attached by the second tap would log the close twice.
    EXPECT_EQ(LogCount("AvatarGridItem.HandleRewardedAdClosed"), 1);
    ASSERT_TRUE(world.RunUntil([&] { return ads->isShopRewardedAdLoaded(); }, 10));
    ASSERT_NE(ads->getShopRewardedAd(), first);
    cell->watchAd();
    world.Seconds(0.3);
    EXPECT_EQ(Completions(), 2);
}

// A disabled cell takes its handlers off the advertisement it attached them to.
TEST_F(AvatarAdTest, ADisabledCellHearsNoLaterShowing) {
    Open(engine::AdFillMode::Always);
    // Comes after Open, which sets zero: the showing must last long enough for the cell to be
    // disabled in the middle of it.
    engine::AdsSdk::SetShowSeconds(1);
    cell->watchAd();
    world.Frame();
    cell->gameObject()->SetActive(false);
    // Outlasts the one-second showing, so its end has passed when the counts are read.
    world.Seconds(1.5);
    EXPECT_EQ(Completions(), 0);
    EXPECT_EQ(LogCount("AvatarGridItem.HandleRewardedAdClosed"), 0);
}

}  // namespace
}  // namespace swish::testing
