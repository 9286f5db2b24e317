#pragma once
// The plain notification of the controls: the sender alone. One definition for every layer.

#include "platform/Classes.h"
