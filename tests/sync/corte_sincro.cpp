// A synchronisation run in a process of its own, so that a test can stop it at a
// chosen point and look at what the stop left behind.
//   teskpos_corte_sincro FOLDER BACK_OFFICE [DESK [STOP]]
// FOLDER holds TeskPos.db; BACK_OFFICE is the back office's connection string;
// DESK the desk's code (001 when not given); STOP a statement of the local
// database after which the process dies (support/corte_prueba.h).
// The run has no master download. Exit 0 when it finished, 1 when it did not.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "support/corte_prueba.h"
#include "sync/sincronizacion.h"
#include "sync/subida.h"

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
    e.psCaja = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("001");
    e.psAlmacen = QStringLiteral("01");
    e.psCnnLogistica = QString::fromLocal8Bit(argv[2]);
    e.psCnnCliente = prueba::kCnnSinServidor;
    e.pbSincronizaMaestros = false;
    e.pbOmitirCabeceraZ1 = false;
    sincro::RegistrarRevisionNumerosRepetidos();
    if (argc > 4 && !prueba::ArmarCorte(QString::fromLocal8Bit(argv[4])))
        return 2;
    return Sincronizar(0).bTerminada ? 0 : 1;
}
