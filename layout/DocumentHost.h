#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Stream.h"

namespace layout {

class TFormControlObj;
class TSectionList;

// Everything a document asks of whoever shows it. Each call does nothing
// by default, so a host overrides only what it cares for; a document
// without a host of its own reads pictures from files, shows no error and
// gives its form controls nothing to stand on.
class TDocumentHost {
 public:
  // The period of the clock the host runs while the document's animated
  // pictures want it.
  static constexpr int kAnimationInterval = 50;

  virtual ~TDocumentHost() = default;

  // The full file name for a picture named on the page (the background's
  // too). Not asked when the host serves the pictures itself: it gets the
  // names as the page gives them.
  virtual std::string ExpandFileName(const std::string& name) { return name; }

  // Whether pictures come from RequestImage rather than from files.
  virtual bool ServesPictures() const { return false; }
  // A picture's bytes: the stream the host leaves (and keeps) holds them;
  // none for no picture, images::PendingImageStream() for one that comes
  // later.
  virtual void RequestImage(const std::string& /*name*/, platform::TMemoryStream*& stream) {
    stream = nullptr;
  }

  // The document's background colour or picture changed.
  virtual void BackgroundChanged(TSectionList& /*document*/) {}

  // A form control took the focus: scroll it into view.
  virtual void ShowFormControl(TFormControlObj* /*control*/) {}

  // A form was submitted, with its "name=value" pairs.
  virtual void SubmitForm(const std::string& /*action*/, const std::string& /*target*/,
                          const std::string& /*encType*/, const std::string& /*method*/,
                          std::vector<std::string> /*results*/) {}

  // A control with an ONCLICK text was clicked. The host may load another
  // page from here: the caller checks that its page is still there.
  virtual void ObjectClicked(TFormControlObj* /*control*/, const std::string& /*onClick*/) {}

  // Something of the page could not be shown (a table with too many
  // columns, taken out of the page): tell the person.
  virtual void ShowProcessError(const std::string& /*message*/) {}

  // Start or stop the animation clock.
  virtual void AnimationTimerChanged(bool /*enabled*/) {}

  // What form controls stand on; none, and they keep only their state. A
  // host answers the same for as long as a page is shown.
  virtual platform::TControlParent* ControlParent() { return nullptr; }
};

}  // namespace layout
