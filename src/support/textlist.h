// Texts, paths, line lists and list files, for files that use all of them. Each part has its header.
#pragma once

#include "support/codepage.h"
#include "support/linelist.h"
#include "support/listfile.h"
#include "support/paths.h"
#include "support/texts.h"
