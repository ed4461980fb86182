#pragma once
// Our own private-profile (INI) file, with the semantics the configuration file
// has always had: sections and keys found without regard to case, a value read
// back at most 254 characters long (trimmed, surrounding quotes removed), and a
// write that changes only the key's own line, keeping every other line, comment
// and line ending of the file as it was. Missing files and sections are created
// by the first write. The file is read and written in Latin-1.
#include <QString>

namespace teskpos {

// The value of `clave` in `seccion`, or `porDefecto` when the file, the section or
// the key is missing.
QString LeerPerfil(const QString& seccion, const QString& clave, const QString& porDefecto,
                   const QString& archivo);

// Writes `clave`=`valor` into `seccion`. A key whose line already reads so leaves
// the file untouched. False when the file cannot be written.
bool EscribirPerfil(const QString& seccion, const QString& clave, const QString& valor,
                    const QString& archivo);

// The longest value a read returns.
inline constexpr int kLargoMaximoPerfil = 254;

} // namespace teskpos
