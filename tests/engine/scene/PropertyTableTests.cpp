/*
 * Exercises the property table that every cGameObject carries, where attributes are written and
 * read as text under a name. A write can end in three places: the object itself takes a built-in
 * name, a bound member or setter receives the converted value, and other text is kept in a slot.
 * Which one applies can depend on earlier calls, so several tests vary the order of reading,
 * writing and binding. The remaining tests cover the flags, the enabled notice, UTF-16 input and
 * click enabling.
 */
#include "core/StringIdRegistry.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

TEST(PropertyTable, FixedIdsAreTheBuiltInNames) {
    // The position in this array is the expected id, so "sort" must be 0 and "on_input" 12.
    // Putting a name in the middle of the built-in list shifts the later ids and fails here.
    const char* kNames[] = {"sort",   "visible", "opaque",    "light_rec",   "collision", "3d",      "shader",
                            "filter", "model",   "intensive", "alpha_blend", "on_delete", "on_input"};
    for (int id = 0; id < 13; ++id)
        EXPECT_EQ(StringId(kNames[id]), id) << kNames[id];
    // A lower bound, because the exact id depends on how many other names were registered earlier
    // in the process.
    EXPECT_GE(StringId("some_new_attribute"), 13);
}

TEST(PropertyTable, BuiltInAttributesGoToTheObject) {
    struct Case {
        const char* name;
        const char* text;
        const char* readBack;
    };
    const Case kCases[] = {
        {"sort", "12abc", "12"},  // leading digits
        {"sort", "abc", "0"},
        {"sort", "-7", "-7"},
        {"sort", "99999999999", "2147483647"},  // saturates instead of overflowing
        {"visible", "1", "true"},
        {"visible", "true", "true"},
        {"visible", "True", "false"},  // case-sensitive
        {"visible", "yes", "false"},
        {"visible", "", "false"},
        {"opaque", "true", "true"},
        {"light_rec", "1", "true"},
        {"light_rec", "0", "false"},
    };
    for (const auto& c : kCases) {
        // A fresh object for each row, so a value left by the row before cannot make a rejected
        // text look accepted.
        cGameObject object("o", nullptr);
        object.GetProperties().SetByName(c.name, c.text);
        EXPECT_EQ(object.GetProperties().GetByName(c.name), c.readBack) << c.name << "=" << c.text;
        // Taken by the object, so nothing was stored.
        EXPECT_TRUE(object.GetProperties().GetSlots().empty()) << c.name;
    }
}

TEST(PropertyTable, FlagsFollowTheirAttributes) {
    cGameObject object("o", nullptr);
    cPropertyTable& table = object.GetProperties();
    EXPECT_EQ(table.GetFlags(), PF_DEFAULT);
    table.SetByName("opaque", "true");
    table.SetByName("light_rec", "true");
    EXPECT_EQ(table.GetFlags(), PF_DEFAULT | PF_OPAQUE | PF_LIGHT_REC);
    // Clearing one attribute must drop its own bit and leave the light_rec bit set before it.
    table.SetByName("opaque", "false");
    EXPECT_EQ(table.GetFlags(), PF_DEFAULT | PF_LIGHT_REC);
    table.SetByName("sort", "5");
    EXPECT_EQ(object.GetSort(), 5);
}

TEST(PropertyTable, UnknownAttributesAreStoredAsText) {
    cGameObject object("o", nullptr);
    object.GetProperties().SetByName("transparent", "true");
    EXPECT_EQ(object.GetProperties().GetByName("transparent"), "true");
    EXPECT_EQ(object.GetProperties().GetByName("never_set"), "");
}

TEST(PropertyTable, CollisionIsWriteOnlyAndAnUnansweredReadMakesASlot) {
    cGameObject a("a", nullptr);
    // With no slot under the name yet, the write reaches the transform. The object gives no answer
    // when asked for it, so the read comes back empty although a model is bound.
    a.GetProperties().SetByName("collision", "room.door");
    EXPECT_EQ(a.GetTransform().GetCollisionModel(), "room.door");
    EXPECT_EQ(a.GetProperties().GetByName("collision"), "");

    cGameObject b("b", nullptr);
    EXPECT_EQ(b.GetProperties().GetByName("collision"), "");
    b.GetProperties().SetByName("collision", "room.door");
    // The empty slot made by the read takes the text; the model is not bound.
    EXPECT_EQ(b.GetTransform().GetCollisionModel(), "");
    EXPECT_EQ(b.GetProperties().GetByName("collision"), "room.door");
}

namespace {
class Bound : public cGameObject {
public:
    // The first three members are bound by address, the other four through their getter and
    // setter, so the two groups take different routes through the table.
    explicit Bound(const char* name) : cGameObject(name, nullptr) {}
    bool force = false;
    int prob = 0;
    float scale = 0.0f;
    int level = 0;
    float volume = 0.0f;
    bool muted = false;
    std::string label;
    int GetLevel() const { return level; }
    void SetLevel(int v) { level = v; }
    float GetVolume() const { return volume; }
    void SetVolume(float v) { volume = v; }
    bool IsMuted() const { return muted; }
    void SetMuted(bool v) { muted = v; }
    // Fills a caller's string instead of returning one, which is the getter form
    // BindStringCallbacks is given below.
    void GetLabel(std::string& out) const { out = label; }
    void SetLabel(const std::string& v) { label = v; }
};
}  // namespace

TEST(PropertyTable, EachBindingKindReadsAndWritesText) {
    Bound o("o");
    cPropertyTable& t = o.GetProperties();
    t.BindBool("force", &o.force);
    t.BindInt("prob", &o.prob);
    t.BindFloat("scale", &o.scale);
    t.BindIntCallbacks("level", &o, &Bound::GetLevel, &Bound::SetLevel);
    t.BindFloatCallbacks("volume", &o, &Bound::GetVolume, &Bound::SetVolume);
    t.BindBoolCallbacks("muted", &o, &Bound::IsMuted, &Bound::SetMuted);
    t.BindStringCallbacks("label", &o, &Bound::GetLabel, &Bound::SetLabel);

    struct Case {
        const char* name;
        const char* text;
        const char* readBack;
    };
    // Numbers keep their leading part, so "42x" gives 42 and text without digits gives zero.
    // Floats read back with six decimals.
    const Case kCases[] = {
        {"force", "true", "true"},   {"force", "TRUE", "false"},     {"prob", "42x", "42"},
        {"prob", "", "0"},           {"scale", "1.5", "1.500000"},   {"scale", "abc", "0.000000"},
        {"level", "-3", "-3"},       {"volume", "0.25", "0.250000"}, {"muted", "1", "true"},
        {"label", "hello", "hello"},
    };
    for (const auto& c : kCases) {
        t.SetByName(c.name, c.text);
        EXPECT_EQ(t.GetByName(c.name), c.readBack) << c.name << "=" << c.text;
    }
    // Looks at the members themselves, since a table that merely stored the text could also have
    // returned "-3" or "hello".
    EXPECT_EQ(o.level, -3);
    EXPECT_FLOAT_EQ(o.volume, 0.25f);
    EXPECT_TRUE(o.muted);
    EXPECT_EQ(o.label, "hello");

    // Typed access through the binding.
    int seven = 7;
    // SetValue and GetValue take a pointer to the bound type, an int for "prob" and a float for
    // "volume", with no text conversion in between.
    t.GetSlots().at(StringId("prob")).GetBinding()->SetValue(&seven);
    EXPECT_EQ(o.prob, 7);
    float out = 0;
    t.GetSlots().at(StringId("volume")).GetBinding()->GetValue(&out);
    EXPECT_FLOAT_EQ(out, 0.25f);
}

TEST(PropertyTable, BindingCarriesAnEarlierTextIntoTheMember) {
    Bound o("o");
    // Nothing is bound yet, so "7" waits as text until BindInt converts it and writes it into the
    // member.
    o.GetProperties().SetByName("prob", "7");
    o.GetProperties().BindInt("prob", &o.prob);
    EXPECT_EQ(o.prob, 7);
    // Rebinding carries the bound value on.
    int other = 0;
    o.GetProperties().BindInt("prob", &other);
    EXPECT_EQ(other, 7);
}

TEST(PropertyTable, NullCallbacksDoNothing) {
    Bound o("o");
    // The class is spelled out because nullptr gives the compiler no member function type to
    // deduce it from.
    o.GetProperties().BindIntCallbacks<Bound>("level", &o, nullptr, nullptr);
    o.GetProperties().SetByName("level", "5");
    // Starts non-empty so that a read which clears the string would be noticed.
    std::string out = "unchanged";
    o.GetProperties().Get(StringId("level"), out);
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(o.level, 0);
}

TEST(PropertyTable, MapLevelTextAndBinders) {
    // The static functions work on a bare slot map with no object behind it. The stored "800"
    // reaches SetVolume during the bind call, as 800.0f.
    cPropertySlotMap settings;
    cPropertyTable::SetText(settings, "video.width", "800");
    Bound o("o");
    cPropertyTable::BindFloatCallbacks(settings, "video.width", &o, &Bound::GetVolume, &Bound::SetVolume);
    EXPECT_FLOAT_EQ(o.volume, 800.0f);
}

namespace {
class EnableCounter : public cGameObject {
public:
    using cGameObject::cGameObject;
    int changes = 0;
    void OnEnabledChanged() override { ++changes; }
};
}  // namespace

TEST(PropertyTable, SetEnabledTellsTheOwnerEveryTime) {
    EnableCounter o("o", nullptr);
    o.GetProperties().SetEnabled(true);
    // Repeats the same value on purpose: if only real changes were reported, the count could not
    // reach 2.
    o.GetProperties().SetEnabled(true);
    EXPECT_EQ(o.changes, 2);
}

TEST(PropertyTable, WideTextIsStoredAsUtf8) {
    cGameObject o("o", nullptr);
    // U+00E9 becomes the two bytes C3 A9 while the plain "t" stays one byte, so three UTF-16 units
    // are stored as five bytes.
    o.GetProperties().SetWide("caption", u"\u00e9t\u00e9");
    EXPECT_EQ(o.GetProperties().GetByName("caption"), "\xc3\xa9t\xc3\xa9");
}

TEST(PropertyTable, ClickEnable) {
    cGameObject o("o", nullptr);
    EXPECT_FALSE(IsClickEnabled(&o));
    o.GetProperties().SetByName("click_enable", "true");
    EXPECT_TRUE(IsClickEnabled(&o));
    // Only the text "true" counts here, unlike "visible", which also accepts "1". A null object
    // counts as not enabled.
    o.GetProperties().SetByName("click_enable", "1");
    EXPECT_FALSE(IsClickEnabled(&o));
    EXPECT_FALSE(IsClickEnabled(nullptr));
}
