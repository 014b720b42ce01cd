// The timeline of the desktop lyrics: LRC text parsed into lines and segments.
#pragma once

namespace lyrics {}
