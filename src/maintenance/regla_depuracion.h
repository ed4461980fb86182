#pragma once
// The one rule of what any clean-up of the local operation tables may take away
// (the synchronisation's move into the history tables and the purge window's
// deletion both keep to it; sync/depuracion.h says what it keeps and why).
#include <QString>

namespace teskpos::sincro {

// The rule, as a condition on OperacionParalela's / Operacion's own columns
// (unqualified; the table is named in full inside its subqueries).
QString CondicionDepurableParalela();
QString CondicionDepurableOperacion();

} // namespace teskpos::sincro
