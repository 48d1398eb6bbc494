// The whole data tree made at once, without a window: the start, the theme file and the rest
// of store::Bootstrap, each in turn as a start of the program runs them.
#pragma once

#include <exception>

#include "store/bootstrap.h"
#include "store/datatree.h"

namespace testing_support {

// Makes whatever is missing of the tree in the working directory. Returns whether the start
// or the theme file made anything. Throws the first error met, once the rest has ended.
inline bool makeDataTree() {
  store::Bootstrap tree(store::languageKeys().first());
  std::exception_ptr error;
  try {
    tree.finishStart();
    tree.makeThemeFile();
  } catch (...) {
    error = std::current_exception();
  }
  tree.scheduleRest();
  tree.wait();
  if (!error) error = tree.takeError();
  if (error) std::rethrow_exception(error);
  return tree.created();
}

}  // namespace testing_support
