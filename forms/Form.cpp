/*
 * Builds a form from its tag's attributes and holds the controls inserted into it, which the form
 * then owns. Radio grouping, reset and submission all walk that control list in insertion order.
 * Submission gathers each control's strings and hands them to the document's host with the form's
 * action, target, encoding and method.
 */
#include <memory>

#include "base/AsciiCase.h"
#include "forms/FormControls.h"

namespace forms {

ThtmlForm* ThtmlForm::Create(TSectionList& document, const base::TAttributeList* attributes) {
  std::unique_ptr<ThtmlForm> form(new ThtmlForm(document));
  if (attributes) {
    for (const auto& attribute : *attributes) {
      switch (attribute->Symbol) {
        case base::MethodSy:
          // Longer methods are cut to kMaxMethod characters.
          form->Method = attribute->StrValue.substr(0, kMaxMethod);
          break;
        case base::ActionSy:
          form->Action = attribute->StrValue;
          break;
        case base::TargetSy:
          form->Target = attribute->StrValue;
          break;
        case base::EncTypeSy:
          form->EncType = attribute->StrValue;
          break;
        default:
          break;
      }
    }
  }
  // The document's form list takes ownership; unmatched attributes are ignored, and with no list
  // the form keeps its defaults.
  return static_cast<ThtmlForm*>(document.Forms.Add(std::move(form)));
}

TFormControlObj* ThtmlForm::InsertControl(std::unique_ptr<TFormControlObj> control) {
  // Hidden controls are not counted; EnterKey reads this count.
  if (!dynamic_cast<const THiddenFormControlObj*>(control.get())) ++NonHiddenCount;
  return ControlList.Add(std::move(control));
}

namespace {

// Names of a page are bytes of its code page, and only a-z fold: Я and я
// (0xDF, 0xFF in Windows-1251) name two groups.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return base::EqualsIgnoringAsciiCase(a, b);
}

}  // namespace

void ThtmlForm::UncheckRadios(const TFormControlObj* radio) {
  // A nameless radio is in no group, so nothing is unchecked.
  if (!radio || radio->Name.empty()) return;
  for (const auto& control : ControlList) {
    auto* other = dynamic_cast<TRadioButtonFormControlObj*>(control.get());
    if (other && other != radio && SameNameIgnoringCase(other->Name, radio->Name))
      other->RadioButton().SetChecked(false);
  }
}

void ThtmlForm::ResetControls() {
  for (const auto& control : ControlList) control->ResetToInitial();
}

void ThtmlForm::EnterKey(const TFormControlObj* sender, int key) {
  // Enter submits only when this edit is the form's sole non-hidden control, e.g. one field beside
  // hidden ones.
  if (dynamic_cast<const TEditFormControlObj*>(sender) && key == platform::VK_RETURN &&
      NonHiddenCount == 1)
    Submit(nullptr);
}

void ThtmlForm::Submit(const std::string* extra) {
  std::vector<std::string> results;
  for (const auto& control : ControlList) {
    std::string text;
    // Indexes 0, 1, … are asked until GetSubmission returns false; empty strings are dropped.
    for (int index = 0; control->GetSubmission(index, text); ++index) {
      if (!text.empty()) results.push_back(text);
      text.clear();
    }
  }
  // The extra string goes after every control's.
  if (extra) results.push_back(*extra);
  // The host takes the list; the viewer keeps it until its handler has seen it.
  Document->Host().SubmitForm(Action, Target, EncType, Method, std::move(results));
}

}  // namespace forms
