#pragma once
// Settings a recording reads at every sale (the drawer, the printer's port, the
// ticket header lines) kept in memory: each is read from the local database (and
// the configuration file, as LeerConfig and CargarCabeceraImpresion read them) the
// first time, and again only after a row of Configuracion or Cabecera_Impresion
// has changed through the local connection, whatever statement changed it (the
// maintenance windows, a value LeerConfig copied from the file, ...), or after the
// configuration file has changed. The local connection is watched from its
// opening by triggers of its own (TEMP triggers, nothing is written into the
// file); the file is looked at by one stat per read (its size, modification and
// change times to the nanosecond where the file system keeps them, and its inode:
// an edit in place and a file replaced whole are both seen, also on a file system
// whose times count whole seconds, unless an edit keeps the size within the same
// second). A change committed to the file by another connection or program (the
// sqlite3 command while the desk runs) is seen by SQLite's version of the file,
// asked at every read (PRAGMA data_version, which reports the other connections'
// commits only): everything kept is read again after it. A connection that could
// not be watched keeps nothing: every read goes to the database. Window's thread
// only.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace teskpos {

// The data layer calls these when a local connection opens and before it is
// closed (the watch holds a statement of the connection).
void VigilarAjustesLocales(const QSqlDatabase& bd);
void DejarDeVigilarAjustes(const QString& conexion);

// LeerConfig(seccion, clave, archivo), kept until Configuracion or the file
// `archivo` changes.
QString LeerConfigEnMemoria(const QString& seccion, const QString& clave, const QString& archivo);

// The header lines (LineasCabecera) after CargarCabeceraImpresion, which runs again
// only once Cabecera_Impresion has changed.
QStringList CabeceraEnMemoria();

} // namespace teskpos
