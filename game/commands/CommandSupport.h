#pragma once
// What the command classes of this folder share: the factory's keyword texts,
// the record and the form of the location a command's script belongs to.
//
// Keywords compare by pointer across the whole program (the script core and
// the generic stand-in use the factory's own texts), so every class here
// returns the factory's text for its keyword rather than a literal of its
// own. Main thread only, like the scripts.

#include <string>
#include <string_view>

class cCommand;
class cGameObject;
class cXmlNode;
class cLocationForm;
class FormsManager;
class LocationFormProfile;

// The factory's static text of the keyword; the keyword itself (logged) when
// the factory does not know it, which only a misspelt class could cause.
const char* FactoryKeyword(std::string_view keyword);

// The current profile's record of the command's location (its time there and
// its pending events); null without a profile or without a record. Creates
// nothing.
LocationFormProfile* FindLocationRecord(const cCommand& command);

// The location form whose script the command runs; null while unbound and
// under a host that is no location (the headless runner, tests), where the
// commands fall back to what the script host answers.
cLocationForm* FindScriptLocation(const cCommand& command);
// The form an object path was resolved in, when it is a location form.
cLocationForm* AsLocationForm(cGameObject* form);

// An object of the command's location by path: looked up in the location
// form, else through the script host; null when it is absent.
cGameObject* FindLocationObject(const cCommand& command, const std::string& path);

// The pause between random picks, read from the first item's "name" (null:
// the item has none, the pause stays): a positive number of seconds. A
// negative pause, or none, would pick back to back: another text is logged
// (naming what the pause is for and the command's location) and the pause
// stays as it was.
void ReadRandomInterval(const cCommand& command, const cXmlNode* name, const char* what, float& interval);

// The game screen's forms manager, as it registers itself for the forms
// overlay while the screen is published; null without one.
FormsManager* GetScreenForms();
