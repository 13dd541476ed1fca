// The mesher's exceptions, apart from its lists and topology, so that what
// only meshes does not read the exception classes.
#pragma once

#include "platform/system/Exception.h"

class ETopoIntegerListError : public Exception { using Exception::Exception; };
class ETopoPointListError : public Exception { using Exception::Exception; };
class ETopoLineListError : public Exception { using Exception::Exception; };
class EPolyListError : public Exception { using Exception::Exception; };

// A mesher exchange or state file that cannot be opened, read or written, or
// whose content is not in the expected form.
class EMesherFileError : public Exception { using Exception::Exception; };
