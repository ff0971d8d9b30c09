// The procedure of the "Talvo" window class: the one place where window messages become calls on
// the application object.
#pragma once

#include "platform/WindowMessages.h"

LResult windowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
