// Streams and storages in memory for the exchange tests, and the bytes a stream holds.
#pragma once
#include <objidl.h>
#include <string>
#include "framework/core/comptr.h"

ComPtr<IStream> StreamHolding(const std::string& bytes);  // positioned at its start
std::string BytesOf(IStream* stream);                     // the whole stream, whatever its position
void Rewind(IStream* stream);
ComPtr<IStorage> EmptyStorage();
