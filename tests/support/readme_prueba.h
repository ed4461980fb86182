#pragma once
// What README.md gives a technician to copy, read from README.md itself, so that a
// test of a park set up as the README says cannot drift from it.
#include <QString>

namespace prueba {

// The statements README.md's step 2 gives for one database (the lines under its
// "-- teskpos_logistica" or "-- teskpos_cliente"), as they are written there.
QString FilasDelReadme(const QString& base);

} // namespace prueba
