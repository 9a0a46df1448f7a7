#pragma once

#include "listing.h"
