// A void recorded by a process of its own, killed at a chosen row of the local
// database so that a test can look at what the stop left behind.
//   teskpos_corte_anulacion FOLDER CODE PARALLEL ROW [CUSTOMERS BACKOFFICE]
// FOLDER holds TeskPos.db; CODE is the transaction to void (a parallel operation
// when PARALLEL is 1); the process kills itself when the local database is about
// to change its ROW-th row (0: never), which may be one of the rows written after
// the void's commit by the work it owes. Without the two server connection
// strings neither server answers. Questions are answered Yes. Exit 0 when the
// void was recorded, 1 when it was not.
#include <QApplication>
#include <QDir>
#include <QSqlDriver>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "reprint_void/anulacion.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

class DialogosConsola final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return true; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

long gFila = 0;
long gCorte = 0;

void AlCambiarFila(void*, int, const char*, const char*, sqlite3_int64)
{
    if (gCorte > 0 && ++gFila >= gCorte)
        kill(getpid(), SIGKILL);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    DialogosConsola dialogos;
    EstablecerDialogos(&dialogos);
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    const qint64 codigo = QString::fromLocal8Bit(argv[2]).toLongLong();
    const bool bParalela = QString::fromLocal8Bit(argv[3]) == QLatin1String("1");
    gCorte = QString::fromLocal8Bit(argv[4]).toLong();

    EstadoPrograma& e = Estado();
    e.psRutaApp = carpeta;
    e.psRutaBDLocal = QDir(carpeta).filePath(QStringLiteral("TeskPos.db"));
    e.psRutaConfig = QDir(carpeta).filePath(QStringLiteral("VARU.cfg"));
    if (!DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(e.psRutaBDLocal), true))
        return 2;
    prueba::CajaDeVenta(QStringLiteral("02"));
    e.pnFlagCortaPapel = 2; // nothing printed
    e.pnFlagCortaPapelALT = 2;
    e.pbClienteFueraLinea = true;
    e.psCnnLogistica = QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");
    e.psCnnCliente = e.psCnnLogistica;
    if (argc >= 7) {
        e.psCnnCliente = QString::fromLocal8Bit(argv[5]);
        e.psCnnLogistica = QString::fromLocal8Bit(argv[6]);
        e.pbClienteFueraLinea = false;
    }
    RegistrarTrabajosAnulacion();

    const QVariant manejador = e.pcnnLocal.Bd().driver()->handle();
    if (!manejador.isValid() || qstrcmp(manejador.typeName(), "sqlite3*") != 0)
        return 2;
    sqlite3* bd = *static_cast<sqlite3* const*>(manejador.data());
    sqlite3_update_hook(bd, AlCambiarFila, nullptr);

    const CargaAnulacion c = CargarParaAnular(codigo, bParalela);
    if (!c.transaccion)
        return 1;
    const std::optional<DatosVistaAnulacion> datos = DatosVistaDeTransaccion(*c.transaccion);
    if (!datos)
        return 1;
    const AnulacionHecha h =
        RegistrarAnulacion(*c.transaccion, ArmarVistaAnulacion(*datos), ContextoActual(QStringLiteral("supervisora")));
    return h.resultado == ResultadoAnulacion::Anulada ? 0 : 1;
}
