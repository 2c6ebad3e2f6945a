#pragma once
#include "core/host.h"
