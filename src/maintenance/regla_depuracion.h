#pragma once
// The one rule of what any clean-up of the local operation tables may take away
// (the synchronisation's move into the history tables and the purge window's
// deletion both keep to it; sync/depuracion.h says what it keeps and why).
#include <QString>

namespace teskpos::sincro {

// The rule, as a condition on OperacionParalela's / Operacion's own columns
// (unqualified; the table is named in full inside its subqueries): the row is
// closed (CondicionCerrada), the back office holds it (CondicionEnviada...) and
// nothing on the desk still needs it (a live advance, the latest code, a link to
// an open operation).
QString CondicionDepurableParalela();
QString CondicionDepurableOperacion();

// The parts of the rule that say why a row stays: its period is still open
// (CondicionCerrada false), or it is not yet on the back office (CondicionEnviada
// false). Same columns as above.
QString CondicionCerrada();
QString CondicionEnviadaParalela();
QString CondicionEnviadaOperacion();

} // namespace teskpos::sincro
