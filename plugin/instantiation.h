// Turns a browser window into a control container for the tag's attributes, and back.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include "plugin/attribute_map.h"
#include "plugin/embed_instance.h"

// S_OK, E_OUTOFMEMORY or E_UNEXPECTED.  The field holds the new container record from the
// start of the build on; a container it held before is torn down first.
HRESULT BuildEmbeddedControl(HWND window, AttributeMap& attributes, EmbeddedContainer** field);
// Tears down the container in the field, if any, and clears the field.
void DestroyEmbeddedContainer(EmbeddedContainer** field);
// Invalidates the whole window with background erase and repaints it at once; its children,
// the container's view and the control, paint from the queue after the control's initial update.
void RepaintEmbedWindow(HWND window);

// Writes every attribute except "classid" into the bag as a text; E_UNEXPECTED when a key
// cannot be converted or a text cannot be allocated.
HRESULT FillPropertyBag(IPropertyBag& bag, const AttributeMap& attributes);
// The class that the "classid" attribute names in its bare form; all zero when it names none.
CLSID ClassIdFromAttributes(const AttributeMap& attributes);
