// Conversion between texts and values, for files that use all of it: number reading and rendering,
// dates, small text operations and the reporting of failed conversions. Each part has its header.
#pragma once

#include "support/apptitle.h"
#include "support/converterror.h"
#include "support/dates.h"
#include "support/numbers.h"
#include "support/numbertext.h"
#include "support/texts.h"
