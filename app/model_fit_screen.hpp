// Fitting the form model from the screen, offered by Race > Back-test (F once its figures
// are shown): furlonix fit over the whole form book, in the back-test's window with its
// progress bar and Esc, the rating row by the settings in force. The held-out table and
// the fit in words are shown first; then Y keeps the model fitted with the same lambda on
// every race, written to the model file in force and in force at once, and N or Esc keeps
// nothing. A book too small to fit, or a model file in force that cannot be read (and so
// is not replaced), is said in the window.
#pragma once

namespace app {

void Fit_Form_Model();

} // namespace app
