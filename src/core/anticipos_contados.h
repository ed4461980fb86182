#pragma once
// Which Z of the desk counted the IGV of each of its advance documents (FADE,
// BADE: the back office's venta01), so that each counts in exactly one printed Z.
//
// The back office keeps it on the document (venta01.nIdZ: the IdZ of the desk's
// Z snapshot, CabeceraZ (IdZ, Caja); 0 for a Z of a version that did not mark it;
// Null while no Z counted it). The closing's Z counts every live document of the
// desk no Z counted yet (reports/cash/igv_servicio.h), and notes each one here,
// in the desk's file (AnticipoContadoZ), in the transaction that counts the Z:
// a note holds the document's kind, series and number and the IdZ of the
// closing's snapshot. A note goes to the back office once the snapshot is there
// (its IdZ then is final: the reconciliation and the upload renumber a snapshot
// and its notes together) and the back office holds the document; until then the
// reports leave the noted documents out as counted. So a document counts once
// whether its rows were on the back office at the Z, still owed by the desk, or
// the Z closed without the back office (which counts the documents the desk owes).
//
// The documents of the versions before the mark (and before the period) are told
// apart by a note the upgrade of the desk's file writes (AnotarAnticiposAnteriores)
// and the block of the open period applies on the back office (MarcarAnteriores).
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace teskpos {

class clsConexion;

struct DocumentoContado {
    QString TipoDoc;
    QString cSerieDoc;
    QString NroDoc;
    bool operator==(const DocumentoContado&) const = default;
};

struct AnticipoContado {
    DocumentoContado documento;
    qint64 idZ = 0;
};

// Renumbers the notes of a snapshot with it (values: new IdZ, old IdZ).
inline const QString kSqlCambiarIdZAnticipos = QStringLiteral("UPDATE AnticipoContadoZ SET IdZ = ? WHERE IdZ = ?");

// Notes the documents as counted by the Z of snapshot `idZ`, in the caller's
// local transaction. False when a statement failed.
bool AnotarAnticiposContados(qint64 idZ, const std::vector<DocumentoContado>& documentos);

// A document owed to the back office written under another number (another desk
// took its own): its note follows, in the caller's local transaction.
bool RenumerarAnticipoContado(const QString& tipo, const QString& serie, const QString& antes, const QString& despues);

// Every note the desk holds; std::nullopt when they cannot be read.
std::optional<std::vector<AnticipoContado>> AnticiposContados();

// Writes on the back office the notes of the Zs whose snapshot it holds (sent)
// onto the desk's documents it holds no mark on, and lets go of the notes of the
// documents it holds marked. Shows nothing; false when a statement failed (the
// notes stay, the next call takes them again).
bool EnviarAnticiposContados(clsConexion& servidor, const QString& caja);

// What the upgrade of the desk's file to the mark notes of the documents the
// previous versions counted: those of a period before the open one
// (Configuracion.cOperIdAnteriores, the open period then) and, of those written
// without a period, those issued before dAnterioresDesde (the first day the last
// Z then printed did not count: the day after a Z printed from noon on, the Z's
// own day for one printed after midnight or in the morning, or the day of the
// open period's first sale when later; Null with no Z printed: none). Runs in the
// upgrade's transaction on `cnn`.
bool AnotarAnticiposAnteriores(clsConexion& cnn);

// The first day AnotarAnticiposAnteriores takes for documents without a period,
// from the last Z printed and the open period's first sale (stored moments).
std::optional<QDate> DesdeAnteriores(const QString& ultimoZ, const QString& primeraVenta);

// The note itself: std::nullopt when the desk's file has none (made by this
// version). `desde` none: every document without a period is of the open period.
struct NotaAnteriores {
    qint64 periodo = 0;
    std::optional<QDate> desde;
};
std::optional<NotaAnteriores> LeerNotaAnteriores(bool& ok);

} // namespace teskpos
