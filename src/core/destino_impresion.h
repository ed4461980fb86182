#pragma once
// Where the bytes of a raw print job go, and how they get there.
//
// The settings name printer ports the way the park's machines did (PuertoPrinter,
// the port of a printer, a printer share). This is the one place that turns such a
// name into a destination on this system:
//
//   Port name (blanks trimmed, case ignored,     Destination
//   a trailing ':' dropped: "LPT1:" = "LPT1")
//   -------------------------------------------  ------------------------------------
//   ""  (nothing configured)                     as "LPT1"
//   "LPTn", "PRN" (= LPT1)                       device /dev/lp(n-1)
//   "COMn"                                       device /dev/ttyS(n-1)
//   "USBnnn"                                     device /dev/usb/lp(nnn-1)
//   "NUL"                                        /dev/null
//   "\\host\queue[\...]"  (a printer share)      CUPS queue "queue": lp -d queue -o raw FILE
//                                                (the host is not used: the queue must be
//                                                known to this machine's CUPS)
//   "cups:queue"                                 CUPS queue "queue": lp -d queue -o raw FILE
//   "/an/absolute/path"                          that path (below)
//   anything else ("USB0", "C:\x", "FILE:", ...) no destination: the job fails
//
// An absolute path is looked at when the job is sent:
//
//   The path                                     The job
//   -------------------------------------------  ------------------------------------
//   an existing folder, or ends with "/"         a new file per job inside it, named
//                                                "yyyyMMdd-HHmmss-zzz_<job name>.prn"
//                                                (jobs of the same millisecond: "_02",
//                                                "_03", ... before ".prn")
//                                                (the folder is created when missing)
//   missing, its name without an extension       the same: the folder is created
//     (e.g. ".../spool/impresora1"), not /dev/
//   under /dev/ (a device)                       written to the device; a missing
//                                                device is a failure (nothing is created)
//   any other existing or missing file           the file is replaced by the job
//                                                (its folder must exist)
//
// A job is sent by passing the job file's bytes unchanged; nothing is converted.
#include <QString>

namespace teskpos {

struct DestinoImpresion {
    enum class Tipo {
        Ruta,     // a path: device, file or folder (see above)
        Cola,     // a CUPS queue
        Invalido  // the name names nothing here
    };
    Tipo tipo = Tipo::Invalido;
    QString valor;  // the path, or the queue name
};

// The destination of a port name, by the table above. Does not look at the disk.
DestinoImpresion ResolverPuerto(const QString& puerto);

// Sends the bytes of `archivoTrabajo` to the destination of `puerto`.
// `nombreTrabajo` names the file made in a folder destination. False with the
// reason in `error` when the port names nothing, the file cannot be read, or the
// destination cannot be written (a missing folder or device, a queue that refuses
// the job, lp missing).
bool EnviarTrabajo(const QString& archivoTrabajo, const QString& puerto,
                   const QString& nombreTrabajo, QString* error);
// The same when the caller holds the job's bytes (those of `archivoTrabajo`): a
// path destination takes them as they are, without reading the file again; a
// queue takes the file.
bool EnviarTrabajo(const QString& archivoTrabajo, const QByteArray& bytes, const QString& puerto,
                   const QString& nombreTrabajo, QString* error);

// The folder of a port name that takes one file per job (a path by the table
// above: an existing folder, one ending in "/", or a missing path without an
// extension outside /dev/); "" for any other destination. Looks at the disk.
QString CarpetaDeTrabajos(const QString& puerto);

// Makes a new, empty file in `carpeta` named as a folder destination names its
// jobs, with `extension` (e.g. ".pdf") in place of ".prn"; its path, or "" with
// the reason in `error`. The folder is created when missing.
QString NuevoArchivoDeTrabajo(const QString& carpeta, const QString& nombreTrabajo, const QString& extension,
                              QString* error);

// The program that hands a job to a CUPS queue ("lp" unless set). Tests point it
// at a recording script; an empty name restores "lp".
void EstablecerProgramaCola(const QString& programa);

} // namespace teskpos
