// What the browser face asks of the platform: build a control container in a window,
// show it, and take it down again.
#pragma once

#include "plugin/embed_instance.h"

// Builds the container and the control for the tag's attributes in the window; the
// container field is filled at the start of the build.  False when the build failed.
bool EmbedControl(NativeWindow window, AttributeMap& attributes, EmbeddedContainer** container);
// Invalidates the whole window with background erase and repaints it at once; its children,
// the container's view and the control, paint from the queue after the control's initial update.
void RepaintWindow(NativeWindow window);
// Tears down the container in the field and clears it.
void ReleaseContainer(EmbeddedContainer** container);
