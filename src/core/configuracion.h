#pragma once
// The desk's settings: a column of the single row of the local table
// Configuracion and a key of the configuration file VARU.cfg. A value is read from
// the table first; only when the table gives nothing is it read from the file, and
// then written at once into both, so the table fills itself from the file.
#include <QString>

namespace teskpos {

inline const QString kSeccionInicio = QStringLiteral("INICIO");
inline const QString kSeccionParametros = QStringLiteral("PARAMETROS");
inline const QString kSeccionSQLServer = QStringLiteral("SQLServer");
inline const QString kArchivoConfiguracion = QStringLiteral("VARU.cfg");

// The connection-string template of both servers: login, password, catalogue,
// server, each filled as ValorCadenaConexion writes it (a password may hold ';').
inline const QString kPlantillaCadenaServidor =
    QStringLiteral("Provider=SQLOLEDB.1;User ID=$;Password=$;Initial Catalog=$;Data Source=$");

// Reads one setting: the column `clave` of Configuracion, else the file's value
// (which is then written into both).
QString LeerConfig(const QString& seccion, const QString& clave, const QString& archivo);
// Reads the file's value and writes it back into both tiers (also when empty).
QString LeerIni(const QString& seccion, const QString& clave, const QString& archivo);
// Writes one setting into the file and then into the column. False when either
// write failed: a file that cannot be written leaves the column untouched and
// shows nothing (the caller says what failed); a failed column write has shown
// the database's message (with bMensajes; otherwise it is only logged).
bool GrabarConfig(const QString& seccion, const QString& clave, const QString& archivo,
                  const QString& valor, bool bMensajes = true);

// Start-up: reads every start-up key into the shared state, checks the mandatory
// ones and builds both server connection strings and the server date format.
// False when the program must end (its message has been shown).
bool LeerParametros();
// Start-up: writes the start-up keys back into both tiers.
void GrabarParametros();

} // namespace teskpos
