// The integers of the main window's number fields. A field that holds none stops the command
// with an EConvertError in the window's language that names the field by its label.
#pragma once
#include <string>

class TEdit;
class TFormMain;

// The integer in `text`; `field` names the field in the message (usually its label).
int FieldInteger(const std::string &text, const std::string &field, bool swedish);
// The integer in one of the window's number fields, named by the label beside it.
int FieldInteger(const TFormMain &form, const TEdit &field);
