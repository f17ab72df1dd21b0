#include "controlkit/version_mismatch.h"

void ShowVersionMismatch(HWND owner) { MessageBoxA(owner, kVersionMismatchText, kAgentCaption, MB_OK); }
