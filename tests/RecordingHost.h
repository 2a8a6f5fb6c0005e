#pragma once

#include <functional>
#include <string>
#include <vector>

#include "layout/DocumentHost.h"

// A document host for tests: it keeps what the document reports, and runs
// a test's own reaction to a click where one is given.
struct RecordingHost : layout::TDocumentHost {
  struct Submission {
    std::string Action, Method;
    std::vector<std::string> Results;
  };
  std::vector<std::string> Errors;
  std::vector<Submission> Submissions;
  std::vector<layout::TFormControlObj*> Shown;
  std::function<void(layout::TFormControlObj*)> OnObjectClick;

  void ShowProcessError(const std::string& message) override { Errors.push_back(message); }
  void SubmitForm(const std::string& action, const std::string&, const std::string&,
                  const std::string& method, std::vector<std::string> results) override {
    Submissions.push_back({action, method, std::move(results)});
  }
  void ShowFormControl(layout::TFormControlObj* control) override { Shown.push_back(control); }
  void ObjectClicked(layout::TFormControlObj* control, const std::string&) override {
    if (OnObjectClick) OnObjectClick(control);
  }
};
