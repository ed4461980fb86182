#pragma once
// The pieces of the stop tests' helper programs: a program that records one
// operation in a process of its own opens the program folder, arms a temporary
// trigger that kills the process right after a chosen statement of the
// recording, and records; the test then looks at what the stop left.
//
// Header only: the helper programs link the program's library and sqlite3, not
// the tests' support library.
#include <QDir>
#include <QSqlDriver>
#include <QString>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <sqlite3.h>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"

namespace prueba {

// Messages go to the standard error output; every question gets one answer.
class DialogosConsola final : public teskpos::IDialogos {
public:
    explicit DialogosConsola(bool bRespuesta)
        : bRespuesta_(bRespuesta)
    {
    }
    void Mensaje(const QString& texto, teskpos::IconoMensaje, const QString&) override
    {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    }
    bool PreguntaSiNo(const QString& texto, const QString&, teskpos::IconoMensaje, teskpos::RespuestaDefecto) override
    {
        std::fprintf(stderr, "? %s\n", texto.toLocal8Bit().constData());
        return bRespuesta_;
    }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }

private:
    bool bRespuesta_;
};

// The connection string of a server that is not there: a closed port, known at
// once.
inline const QString kCnnSinServidor =
    QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");

// The stop: what was written out is flushed, then the process dies at once.
inline void Morir()
{
    std::fflush(nullptr);
    std::raise(SIGKILL);
}

// A stop point: its name and the statement after which the process dies (a
// trigger's timing and event, "AFTER INSERT ON main.X WHEN ..."; several joined
// by "|" when the statement may be any of them).
struct PuntoCorte {
    const char* punto;
    const char* disparador;
};

// The statement of `punto`: among the program's own points first, then among
// those every recording has - the document number taken ("numero"), the
// ticket's correlative ("correlativo"), the ticket kept as pending
// ("pendiente"). "" for another point.
inline QString Disparador(const QString& punto, std::initializer_list<PuntoCorte> propios)
{
    static constexpr PuntoCorte kComunes[] = {
        {"numero", "AFTER UPDATE ON main.Config_Documento|AFTER INSERT ON main.Config_Documento"},
        {"correlativo", "AFTER UPDATE ON main._Tmp1"},
        {"pendiente", "AFTER INSERT ON main.TicketPendiente"},
    };
    for (const PuntoCorte& p : propios)
        if (punto == QLatin1String(p.punto))
            return QString::fromLatin1(p.disparador);
    for (const PuntoCorte& p : kComunes)
        if (punto == QLatin1String(p.punto))
            return QString::fromLatin1(p.disparador);
    return {};
}

// FOLDER as the program folder (VARU.cfg, TeskPos.db) with its local database
// open, and printer 2 writing its raw jobs into FOLDER/spool2/. False when the
// database cannot be opened.
inline bool AbrirCarpeta(const QString& carpeta)
{
    teskpos::EstadoPrograma& e = teskpos::Estado();
    e.psRutaApp = carpeta;
    e.psRutaBDLocal = QDir(carpeta).filePath(QStringLiteral("TeskPos.db"));
    e.psRutaConfig = QDir(carpeta).filePath(QStringLiteral("VARU.cfg"));
    if (!teskpos::DBAdmin().AbrirBD(e.pcnnLocal, teskpos::CadenaConexionLocal(e.psRutaBDLocal), true))
        return false;
    e.pnFlagCortaPapelALT = 1;
    e.kPAR_IMPRESORA_ALTERNA = QDir(carpeta).filePath(QStringLiteral("spool2")) + QLatin1Char('/');
    return true;
}

// Kills the process right after the statement `disparador` names (a trigger's
// timing and event, "AFTER INSERT ON main.X WHEN ..."); nothing for "". False
// when the trigger cannot be made.
inline bool ArmarCorte(const QString& disparador)
{
    if (disparador.isEmpty())
        return true;
    teskpos::EstadoPrograma& e = teskpos::Estado();
    const QVariant manejador = e.pcnnLocal.Bd().driver()->handle();
    sqlite3* bd = *static_cast<sqlite3* const*>(manejador.data());
    sqlite3_create_function(bd, "morir", 0, SQLITE_UTF8, nullptr,
                            [](sqlite3_context*, int, sqlite3_value**) { Morir(); }, nullptr, nullptr);
    const QStringList disparadores = disparador.split(QLatin1Char('|'));
    for (int i = 0; i < disparadores.size(); ++i)
        if (!teskpos::DBAdmin().EjecutarSentencia(e.pcnnLocal,
                                                  QStringLiteral("CREATE TEMP TRIGGER corte%1 ").arg(i) + disparadores[i]
                                                      + QStringLiteral(" BEGIN SELECT morir(); END"),
                                                  true))
            return false;
    return true;
}

} // namespace prueba
