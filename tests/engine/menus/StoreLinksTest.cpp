/*
 * Checks how store addresses are put together and which clicks lead to them. Links end up in a
 * list instead of a browser, and reports in the sink of the demo's tables, so a test clicks or
 * opens something and then compares both. Api buttons get through only while the publisher
 * services are installed, whereas the menus' link buttons work through handlers bound to a form.
 * The opener, the services, the rate prompt and the config outlive a single test, so whatever a
 * test changes in them is put back before it ends.
 */
#include "engine/profiles/StoreLinks.h"
#include "engine/menus/LinkButtons.h"
#include "engine/menus/PublisherWidgetServices.h"
#include "engine/profiles/RatePrompt.h"

#include "core/StringIdRegistry.h"
#include "core/UrlOpener.h"
#include "engine/resources/Config.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/ApiButton.h"
#include "engine/widgets/GameForm.h"
#include "engine/widgets/WidgetServices.h"

#include "tests/engine/profiles/ReportingTestTables.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Records the links instead of starting a browser, and the reports of the
// demo's tables.
class StoreLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The opener captures this fixture, and each test gets a new one; left in place, it would
    // write into a destroyed object.
    void TearDown() override { SetUrlOpener(nullptr); }

    // Built anew with the fixture, so the counts of sent reports below start from zero in each
    // test.
    cReportingTables tables{ReadDemoTable(ReportingAPI::kEngineEvents),
                            ReadDemoTable(ReportingAPI::kGameEvents)};
    std::vector<std::string> opened;
};

TEST_F(StoreLinksTest, TheTableJoinsEndpointShortNameAndEnding) {
    const std::string stem = std::string(cStoreLinks::kEndpoint) + GetShortName();
    cStoreLinks* links = GetStoreLinks();
    EXPECT_EQ(links->GetUrl(cStoreLinks::kMoreGames), stem + "-More");
    EXPECT_EQ(links->GetUrl(cStoreLinks::kRate), stem + "-Rate");
    EXPECT_EQ(links->GetUrl(cStoreLinks::kRateAgain), stem + "-Rate");
    // An id without an entry gives an empty address rather than an error.
    EXPECT_EQ(links->GetUrl(1), "");
}

TEST_F(StoreLinksTest, RateLinksOpenTheSameHttpsAddressAndUnknownIdsNothing) {
    cLogCapture log;
    cStoreLinks* links = GetStoreLinks();
    links->Open(cStoreLinks::kRate);
    links->Open(cStoreLinks::kRateAgain);
    // This call adds a log line but no address, which is why two links are expected from three
    // calls.
    links->Open(7);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], opened[1]);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    EXPECT_TRUE(log.Contains("no store link 7"));
}

TEST_F(StoreLinksTest, TheShortNameIsReadOnce) {
    // This first call makes sure the name is already held before the config changes. Run alone
    // without it, the test could read the changed name first.
    const std::string first = GetShortName();
    cConfig* config = GetConfig();
    std::string before;
    config->GetByName("short_name", before);
    config->SetText("short_name", first + "_renamed");
    EXPECT_EQ(GetShortName(), first);
    EXPECT_EQ(GetStoreLinks()->GetUrl(cStoreLinks::kRate),
              std::string(cStoreLinks::kEndpoint) + first + "-Rate");
    // The config is shared, so the old text goes back for the tests that follow.
    config->SetText("short_name", before);
}

TEST_F(StoreLinksTest, LinkTextsOtherThanWebAddressesAreRefused) {
    cLogCapture log;
    OpenUrl("file:///etc/passwd");
    // A web address that does not begin the text is not enough: the leading dash gets it refused,
    // like the other scheme above and the empty text below.
    OpenUrl("-https://example.org/");
    OpenUrl("");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.CountLines("refusing to open a link"), 3);
    OpenUrl("https://example.org/support");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/support"});
}

TEST_F(StoreLinksTest, WidgetsOpenStoreLinksOnceTheServiceIsInstalled) {
    // Without an installed service the call does nothing, so the single address expected at the
    // end comes from the second call.
    OpenStoreLink(cStoreLinks::kMoreGames);
    EXPECT_TRUE(opened.empty());
    InstallPublisherWidgetServices();
    OpenStoreLink(cStoreLinks::kMoreGames);
    ResetWidgetServices();
    EXPECT_EQ(opened, std::vector<std::string>{GetStoreLinks()->GetUrl(cStoreLinks::kMoreGames)});
}

// The installed services serve every api button at once: the store link did
// not push the reports or the rate prompt out.
TEST_F(StoreLinksTest, EveryApiButtonReachesItsServiceOnceInstalled) {
    std::vector<bool> windows;
    cRatePromptHandler answer;
    // The factory stands in for the window: it notes whether a button asked and keeps the callback
    // that will answer. It refers to locals of this test, so it has to be removed before the test
    // returns.
    SetRatePromptFormFactory([&](bool fromButton, cRatePromptHandler done) {
        windows.push_back(fromButton);
        answer = std::move(done);
    });
    // The prompt is shared and refuses to open once the player has rated, as seen below. It is
    // reset here and again at the end so that neither this test nor a later one starts out
    // refused.
    GetRatePrompt()->ResetBlock(u"");
    InstallPublisherWidgetServices();
    cGameObject root("root", nullptr);
    auto* subscribe = new cApiButton("subscribe", &root);
    auto* moreGames = new cApiButton("more_games", &root);
    auto* rate = new cApiButton("rate", &root);

    subscribe->Click();
    EXPECT_EQ(tables.sink.sent.size(), 1u);
    moreGames->Click();
    EXPECT_EQ(tables.sink.sent.size(), 2u);
    EXPECT_EQ(opened, std::vector<std::string>{GetStoreLinks()->GetUrl(cStoreLinks::kMoreGames)});

    // "rate" opens the window from a button; asked again later, it stays.
    rate->Click();
    // A hard assertion, because the next line calls answer, which is set only when a window was
    // asked for.
    ASSERT_EQ(windows, std::vector<bool>{true});
    // The exchange empties answer before the callback runs, so an old callback cannot be used
    // twice by mistake.
    std::exchange(answer, nullptr)(rprRemindLater);
    EXPECT_TRUE(rate->GetProperties().IsVisible());
    // Rating hides it, and a later click (the prompt refuses) keeps it hidden.
    rate->Click();
    ASSERT_EQ(windows.size(), 2u);
    std::exchange(answer, nullptr)(rprRate);
    EXPECT_FALSE(rate->GetProperties().IsVisible());
    // Shown again by hand, since the button is already hidden; only then does the last check prove
    // that the refused click hides it. The count staying at 2 shows that no third window was asked
    // for.
    rate->GetProperties().SetVisible(true);
    rate->Click();
    EXPECT_EQ(windows.size(), 2u);
    EXPECT_FALSE(rate->GetProperties().IsVisible());

    ResetWidgetServices();
    SetRatePromptFormFactory(nullptr);
    GetRatePrompt()->ResetBlock(u"");
}

// A form with the two link buttons, and whether each got a click handler.
struct sLinkForm {
    sLinkForm() {
        newsletter = new cGameObject("newsletter_wnq", &form);
        // This button sits one level deeper, inside a panel, so binding has to search the whole
        // form and not just its direct children.
        moreGames = new cGameObject("more_games", new cGameObject("panel", &form));
    }
    bool Bound(cGameObject* button) const { return !button->GetEventHandler(StringId("on_click")).IsEmpty(); }

    cGameForm form{"links", nullptr};
    cGameObject* newsletter = nullptr;
    cGameObject* moreGames = nullptr;
};

TEST_F(StoreLinksTest, TheMainMenuBindsOnlyTheNewsletterAndTheOptionsBoth) {
    cLinkButtons* buttons = GetLinkButtons();
    // A null form is accepted and ignored by both calls.
    buttons->BindMainMenu(nullptr);
    buttons->BindOptions(nullptr);

    sLinkForm menu;
    buttons->BindMainMenu(&menu.form);
    EXPECT_TRUE(menu.Bound(menu.newsletter));
    EXPECT_FALSE(menu.Bound(menu.moreGames));

    sLinkForm options;
    buttons->BindOptions(&options.form);
    EXPECT_TRUE(options.Bound(options.newsletter));
    EXPECT_TRUE(options.Bound(options.moreGames));

    // With neither button present, binding leaves the form as it was and does not create the
    // missing ones.
    cGameForm bare("bare", nullptr);
    buttons->BindOptions(&bare);
    EXPECT_TRUE(bare.GetNode().GetChildren().empty());
}

TEST_F(StoreLinksTest, ButtonsReportTheirTokensAndMoreGamesOpensItsPage) {
    sLinkForm options;
    GetLinkButtons()->BindOptions(&options.form);
    // The publisher services are not installed here: the bound handlers report and open links
    // without them. The newsletter sends one report and opens nothing, while "more_games" does
    // both.
    options.newsletter->FireEvent("on_click");
    EXPECT_EQ(tables.sink.sent.size(), 1u);
    EXPECT_TRUE(opened.empty());

    options.moreGames->FireEvent("on_click");
    EXPECT_EQ(tables.sink.sent.size(), 2u);
    EXPECT_EQ(opened, std::vector<std::string>{GetStoreLinks()->GetUrl(cStoreLinks::kMoreGames)});
}

}  // namespace
