// A synchronisation run in a process of its own, so that a test can stop it at a
// chosen point and look at what the stop left behind.
//   teskpos_corte_sincro FOLDER BACK_OFFICE
// FOLDER holds TeskPos.db; BACK_OFFICE is the back office's connection string.
// The run has no master download. Exit 0 when it finished, 1 when it did not.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

// Messages go to the standard error output; questions are answered No.
class DialogosConsola final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return false; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    DialogosConsola dialogos;
    EstablecerDialogos(&dialogos);
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    EstadoPrograma& e = Estado();
    e.psRutaApp = carpeta;
    e.psRutaBDLocal = QDir(carpeta).filePath(QStringLiteral("TeskPos.db"));
    e.psRutaConfig = QDir(carpeta).filePath(QStringLiteral("VARU.cfg"));
    if (!DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(e.psRutaBDLocal), true))
        return 2;
    e.psCaja = QStringLiteral("001");
    e.psAlmacen = QStringLiteral("01");
    e.psCnnLogistica = QString::fromLocal8Bit(argv[2]);
    e.psCnnCliente = QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");
    e.pbSincronizaMaestros = false;
    e.pbOmitirCabeceraZ1 = false;
    return Sincronizar(0).bTerminada ? 0 : 1;
}
