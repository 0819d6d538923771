// The list controls: the record they find, the click test (depth, "manual",
// a hidden panel), finds marked and listed, the text control's lines (" x N",
// the bare text, struck out), the Bind merge walk, the found-item flight and
// what happens without a panel or a free line.

#include "game/panel/IspyTextControl.h"

#include "core/TextConvert.h"
#include "game/state/IspyRecord.h"
#include "tests/game/panel/IspyTestScene.h"
#include "tests/support/LogCapture.h"

#include <cmath>

namespace {

std::vector<std::string> LineTexts(const std::vector<cGameObject*>& lines) {
    std::vector<std::string> out;
    for (cGameObject* line : lines)
        out.push_back(line->GetProperties().GetByName("text"));
    return out;
}

std::vector<std::string> EntryNames(const cIspyControl& control) {
    std::vector<std::string> out;
    for (const cIspyItemVisual& entry : control.GetEntries())
        out.push_back(entry.GetName());
    return out;
}

cIspyItemVisual VisualOf(cLocationForm* hall, const std::string& path) {
    cIspyItemVisual visual;
    visual.Bind(hall, hall->GetSceneRoot()->GetNode().FindByPath(path));
    return visual;
}

// Runs the control's flights for the given time in small steps.
void RunFlights(cTextIspyControl& control, float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.05f)
        control.Update(0.05f);
}

TEST_F(IspyTest, BindWalksTheRecordAndTheEntriesTogether) {
    struct sStep {
        std::vector<std::string> listed;
        std::vector<std::string> found;
        std::vector<std::string> entries;
        std::vector<std::string> lines;
    };
    const sStep steps[] = {
        // Two objects share a text; "ghost" is not in the scene and is left out.
        {{"cup", "cup@2", "ghost", "key"}, {}, {"cup", "cup@2", "key"}, {"Cup x 2", "Key", ""}},
        // A name gone from the record drops its entry; a new one joins.
        {{"cup", "cup@2", "lamp"}, {}, {"cup", "cup@2", "lamp"}, {"Cup x 2", "Lamp", ""}},
        // Found objects leave the entries; their text stays with no count.
        {{"cup", "cup@2", "lamp"}, {"cup"}, {"cup@2", "lamp"}, {"Cup", "Lamp", ""}},
        {{"cup", "cup@2", "lamp"}, {"cup", "cup@2"}, {"lamp"}, {"Cup", "Lamp", ""}},
    };
    cLogCapture log;
    cTextIspyControl control("hall", &m_host);
    cIspyRecord& record = AddRecord({});
    control.Open();
    for (const sStep& step : steps) {
        record.m_objects.clear();
        for (const std::string& name : step.listed)
            record.m_objects[name].locationName = "hall";
        for (const std::string& name : step.found)
            record.m_objects[name].found = true;
        control.Bind(m_hall);
        EXPECT_EQ(EntryNames(control), step.entries);
        EXPECT_EQ(LineTexts(m_lineObjects), step.lines);
    }
    EXPECT_TRUE(log.Contains("Ispy object \"ghost\" not found in \"hall\""));
    EXPECT_FALSE(Find("cup@2")->IsVisible());
    EXPECT_EQ(m_host.switches, std::vector<std::string>{"2 0.800000 0.000000"});
}

TEST_F(IspyTest, LinesCountDownThenStrikeOutAsTheItemsArrive) {
    AddRecord({"cup", "cup@2", "key"});
    cTextIspyControl control("hall", &m_host);
    control.Open();
    control.Bind(m_hall);
    ASSERT_EQ(LineTexts(m_lineObjects), (std::vector<std::string>{"Cup x 2", "Key", ""}));

    control.OnFound(VisualOf(m_hall, "cup"));
    EXPECT_EQ(m_host.findSounds, 1);
    EXPECT_EQ(m_host.foundPasses, 1);
    EXPECT_FALSE(control.IsComplete(false));
    RunFlights(control, 6.0f);
    EXPECT_EQ(LineTexts(m_lineObjects)[0], "Cup");
    EXPECT_TRUE(control.GetFlights().empty());

    control.OnFound(VisualOf(m_hall, "cup@2"));
    RunFlights(control, 6.0f);
    EXPECT_EQ(control.GetCounts().at(u"Cup"), -1);
    EXPECT_TRUE(m_sounds.Take().find("play i_spy_strike_out once") != std::string::npos);

    control.OnFound(VisualOf(m_hall, "key"));
    EXPECT_TRUE(control.IsComplete(false));
    EXPECT_FALSE(control.IsComplete(true));  // the flight still runs
    RunFlights(control, 6.0f);
    EXPECT_TRUE(control.IsComplete(true));
}

TEST_F(IspyTest, TheFlightPulsesThenTurnsShrinksAndFadesIntoItsLine) {
    AddRecord({"cup", "key"});
    cTextIspyControl control("hall", &m_host);
    control.Open();
    control.Bind(m_hall);
    cMatrix at;
    at.PutTranslation(cVector3(400, -300, 0));
    m_lineObjects[0]->GetTransform().SetLocalMatrix(at);
    UpdateWorldAll(m_lineObjects[0]);

    cGameObject* shadow = Find("cup_sh");
    control.MarkFound(VisualOf(m_hall, "cup"));
    ASSERT_EQ(control.GetFlights().size(), 1u);
    const cIspyFlight& flight = *control.GetFlights().front();
    EXPECT_EQ(flight.m_track.m_object, shadow);
    const std::vector<cAnimationKey>& keys = flight.m_track.m_keys;
    ASSERT_EQ(keys.size(), 5u + cTextIspyControl::kPathKeys);
    // The pulse in place at the flight depth.
    EXPECT_FLOAT_EQ(keys[1].time, 0.25f);
    EXPECT_FLOAT_EQ(keys[1].matrix.m[0], 1.5f);
    EXPECT_FLOAT_EQ(keys[4].matrix.m[0], 1.0f);
    EXPECT_FLOAT_EQ(keys[4].matrix.GetTranslation().z, cTextIspyControl::kFlightDepth);
    // Starting on the left half the path turns the other way, up to 30 degrees.
    const cAnimationKey& last = keys.back();
    EXPECT_NEAR(std::atan2(last.matrix.m[1], last.matrix.m[0]), -0.5235988f, 1e-4f);
    // It ends on the line, a tenth of its size, faded out.
    EXPECT_NEAR(last.matrix.GetTranslation().x, 400.0f, 0.5f);
    EXPECT_NEAR(last.matrix.GetTranslation().y, -300.0f, 0.5f);
    EXPECT_NEAR(std::hypot(last.matrix.m[0], last.matrix.m[1]), 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(last.colour.a, 0.0f);
    // Times grow; the line hears of it at the second-to-last key.
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_GT(keys[i].time, keys[i - 1].time) << i;
    EXPECT_FLOAT_EQ(flight.m_arrival, keys[keys.size() - 2].time);
    // The object itself is recorded hidden, its shadow flies.
    EXPECT_FALSE(m_hall->GetRecord()->IsLoggedVisible("cup"));
    EXPECT_TRUE(shadow->IsVisible());
    EXPECT_EQ(shadow->GetParent(), m_hall->GetRootLocation());
    RunFlights(control, last.time + 0.2f);
    EXPECT_TRUE(control.GetFlights().empty());
    EXPECT_FALSE(shadow->IsVisible());
}

TEST_F(IspyTest, TheNearestListedObjectUnderTheMouseIsPicked) {
    AddRecord({"cup", "cup@2", "key", "lamp"});
    cTextIspyControl control("hall", &m_host);
    control.Open();
    control.Bind(m_hall);
    for (const char* name : {"cup", "cup@2", "key", "lamp"})
        MakeClickable(Find(name));
    // The equal depths of cup, cup@2 and lamp: the earliest entry; key lies behind.
    Find("cup")->GetProperties().SetByName("manual", "true");
    AimMouse();
    cIspyItemVisual hit;
    ASSERT_TRUE(control.PickObject(hit));
    EXPECT_EQ(hit.GetName(), "cup@2");
    // A hit of an earlier control nearer than everything here stays.
    cIspyItemVisual nearer = VisualOf(m_hall, "key");
    Find("key")->GetTransform().SetLocalMatrix(cMatrix());
    UpdateWorldAll(GetObjectManager()->GetRoot());
    EXPECT_TRUE(control.PickObject(nearer));
    EXPECT_EQ(nearer.GetName(), "key");
    // A hidden panel finds nothing.
    control.GetPanel()->GetProperties().SetVisible(false);
    cIspyItemVisual none;
    EXPECT_FALSE(control.PickObject(none));
}

TEST_F(IspyTest, FoundObjectsLeaveTheListAndFindAllFindsTheRest) {
    cIspyRecord& record = AddRecord({"cup", "key"});
    cTextIspyControl control("hall", &m_host);
    control.Open();
    control.Bind(m_hall);
    MakeClickable(Find("cup"));
    UpdateWorldAll(GetObjectManager()->GetRoot());
    EXPECT_TRUE(control.IsObjectListed(nullptr));
    EXPECT_TRUE(control.IsObjectListed(Find("key")));
    EXPECT_TRUE(control.IsObjectListed(m_hall->GetSceneRoot()));  // an ancestor of both
    EXPECT_FALSE(control.IsObjectListed(Find("lamp")));
    control.cIspyControl::MarkFound(VisualOf(m_hall, "key"));
    control.cIspyControl::MarkFound(VisualOf(m_hall, "shelf/vase"));
    EXPECT_TRUE(record.m_objects.at("vase").found);  // added as found
    EXPECT_FALSE(control.IsObjectListed(Find("key")));
    EXPECT_TRUE(control.ShowHint());
    EXPECT_EQ(m_host.hintModes, std::vector<int>{cIspyControl::kHintOnObject});
    control.FindAll();
    EXPECT_TRUE(control.IsComplete(false));
    EXPECT_FALSE(control.IsObjectListed(nullptr));
    EXPECT_FALSE(control.ShowHint());
}

TEST_F(IspyTest, FinishClosesOnlyOnceTheRecordIsGone) {
    AddRecord({"cup"});
    cTextIspyControl control("hall", &m_host);
    control.Open();
    control.Finish();
    EXPECT_TRUE(control.IsFinished());
    EXPECT_FALSE(control.IsClosed());
    EXPECT_EQ(m_sounds.Take().find("i_spy_finish"), std::string::npos);
    control.DropRecord();
    EXPECT_EQ(control.GetRecord(), nullptr);
    EXPECT_TRUE(control.IsComplete(true));
    control.Finish();
    EXPECT_TRUE(control.IsClosed());  // the test panel has no close animation
    EXPECT_NE(m_sounds.Take().find("play i_spy_finish once"), std::string::npos);
}

TEST_F(IspyTest, WithoutAListPanelTheControlIsHiddenAndClosed) {
    cLogCapture log;
    delete m_panelRoot->GetNode().FindChild("ispy_panel");
    AddRecord({"cup"});
    cTextIspyControl control("hall", &m_host);
    EXPECT_TRUE(log.Contains("\"ispy_panel\" object NOT FOUND"));
    control.Open();
    control.Bind(m_hall);
    MakeClickable(Find("cup"));
    AimMouse();
    cIspyItemVisual hit;
    EXPECT_FALSE(control.PickObject(hit));
    control.DropRecord();
    control.Finish();
    EXPECT_TRUE(control.IsClosed());
}

TEST_F(IspyTest, AnItemWithoutAFreeLinePulsesInPlaceAndLeavesNoShadow) {
    // Four texts, three lines: "Lamp" is the fourth in text order.
    AddRecord({"cup", "key", "lamp", "vase"});
    cTextIspyControl control("hall", &m_host);
    control.Open();
    control.Bind(m_hall);
    ASSERT_EQ(control.GetCounts().size(), 4u);
    const cIspyItemVisual vase = VisualOf(m_hall, "shelf/vase");
    cGameObject* shadow = vase.GetShadow();
    ASSERT_NE(shadow, nullptr);
    ASSERT_EQ(control.FindLineFor(vase), nullptr);
    control.OnFound(vase);
    ASSERT_EQ(control.GetFlights().size(), 1u);
    const cAnimationTrack& track = control.GetFlights().front()->m_track;
    ASSERT_EQ(track.m_keys.size(), 5u);
    EXPECT_FLOAT_EQ(track.m_keys.back().time, 1.0f);
    EXPECT_FLOAT_EQ(track.m_keys.back().colour.a, 0.0f);
    RunFlights(control, 1.5f);
    EXPECT_TRUE(control.GetFlights().empty());
    EXPECT_FALSE(shadow->IsVisible());
    EXPECT_EQ(control.GetCounts().count(u"Vase"), 0u);
}

}  // namespace
