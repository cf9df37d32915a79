// The printed list of cancelled documents ("CENTRALIZATOR CHITANTE
// ANULATE"): a landscape A4 report of the viewer's rows in the viewer's
// order, numbered from 1.
#pragma once

#include <string_view>

#include "report/model/report.h"
#include "store/store.h"

namespace velmora {

// ROWS holds the columns DOCJUS, INCANUME, NUMEP, SUMA, ROL and SATUL;
// MUNICIPALITY is the town hall's name (PrimariaLab).
report::Report CancelledReceiptsReport(const store::ResultSet& rows, std::string_view municipality);

}  // namespace velmora
