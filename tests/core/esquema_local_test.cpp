// The desk's file and its version (PRAGMA user_version): a file of any earlier
// version of the program, or one that an earlier start-up left half upgraded, comes
// up to date at start with all its rows and the program starts on it; a stop inside
// an upgrade step leaves the file as it was, and the next start brings it up to
// date; a file of a newer version than the program knows is refused and left as it
// is; a current file costs one read.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "core/arranque.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/frmPassword.h"
#include "core/ini.h"
#include "core/puntos.h"
#include "core/tickets_pendientes.h"
#include "reports/cash/cabecera_z.h"
#include "sales/quick/registro_venta.h"
#include "support/carpeta_prueba.h"
#include "support/consultas_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/nombre_caso.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

// ---- What the program's files looked like before they carried their version.

// The changes the desk's file went through, oldest first, each with what takes a
// file of the current schema back to before it.
struct Cambio {
    const char* nombre;
    std::vector<const char*> deshacer;
};
const std::vector<Cambio>& Cambios()
{
    static const std::vector<Cambio> cambios{
        {"tickets owed", {"DROP TABLE TicketPendiente"}},
        {"opening amounts of each Z1 period",
         {"DROP INDEX ixCabeceraZ_cOperIdFin", "ALTER TABLE CabeceraZ DROP COLUMN nImporApertDol",
          "ALTER TABLE CabeceraZ DROP COLUMN nImporApertSol"}},
        {"work owed", {"DROP TABLE TrabajoPendiente"}},
        {"reports while they print", {"DROP TABLE ReporteEnImpresion"}},
        {"latest document of a kind", {"DROP INDEX ixOperacion_DocTipoOper"}},
        {"history of related parallel operations", {"DROP INDEX ixOPERACIONPARALELA_HISTORICO_cOperCodeRela"}},
        {"lines still to upload",
         {"DROP INDEX ixOperacion_PorEnviar",
          "CREATE INDEX ixOperacion_Sincro ON Operacion (cFlagSincronizacion, dOperFech)"}},
        {"balance a ticket printed",
         {"DROP INDEX ixAcumulacion_Punto_Documento", "ALTER TABLE Acumulacion_Punto DROP COLUMN nSaldoTicket"}},
        {"state changes owed", {"DROP TRIGGER tgEstadoParalelaPendiente", "DROP TABLE EstadoParalelaPendiente"}},
        {"notices of work done", {"DROP TABLE AvisoTrabajo"}},
        {"tickets kept whole",
         {"ALTER TABLE TicketPendiente DROP COLUMN sDatos", "ALTER TABLE TicketPendiente DROP COLUMN cClase",
          "ALTER TABLE TicketPendiente DROP COLUMN cClaveTrabajo", "ALTER TABLE TicketPendiente DROP COLUMN cTrabajo"}},
        // Version 2.
        {"tickets attended without their note", {"ALTER TABLE TicketPendiente DROP COLUMN dAtendido"}},
        // Version 3.
        {"Z counters kept with each Z, the note of a start before the desk reconciled",
         {"ALTER TABLE Configuracion DROP COLUMN nConciliaParalela", "ALTER TABLE Configuracion DROP COLUMN nConciliaLinea",
          "ALTER TABLE CabeceraZ DROP COLUMN nCorrelativo2", "ALTER TABLE CabeceraZ DROP COLUMN nCorrelativo1",
          "ALTER TABLE CabeceraZ DROP COLUMN nAcumuladoZ1", "ALTER TABLE CabeceraZ DROP COLUMN nAcumuladoZ",
          "ALTER TABLE CabeceraZ DROP COLUMN nCodigoZ"}},
        // Version 4.
        {"the note of a copy put back", {"ALTER TABLE Configuracion DROP COLUMN bCopiaRepuesta"}},
        // Version 5.
        {"the note of a desk opened before it reconciled", {"ALTER TABLE Configuracion DROP COLUMN bAperturaSinConciliar"}},
        // Version 6.
        {"prints that may go without their start mark", {"ALTER TABLE TicketPendiente DROP COLUMN bImpresionSinMarca"}},
        // Version 7.
        {"the advance documents each Z counted",
         {"DROP TABLE AnticipoContadoZ", "ALTER TABLE Configuracion DROP COLUMN dAnterioresDesde",
          "ALTER TABLE Configuracion DROP COLUMN cOperIdAnteriores"}},
    };
    return cambios;
}

// What the start-up ran, one statement at a time and each on its own, before the
// file carried its version (on a file of the first shape every one of them ran).
const std::vector<const char*> kArranqueSinVersion{
    "CREATE TABLE IF NOT EXISTS TicketPendiente ( cOrigen TEXT NOT NULL, cOperCode INTEGER NOT NULL, cDocTipo TEXT,"
    " cDocSerie TEXT, cDocCodigo INTEGER, dOperFech TEXT, PRIMARY KEY (cOrigen, cOperCode))",
    "CREATE TABLE IF NOT EXISTS TrabajoPendiente ( cTipo TEXT NOT NULL, cClave TEXT NOT NULL, sDatos TEXT,"
    " dCreado TEXT NOT NULL, nIntentos INTEGER NOT NULL DEFAULT 0, sUltimoError TEXT, PRIMARY KEY (cTipo, cClave))",
    "CREATE TABLE IF NOT EXISTS AvisoTrabajo ( nAviso INTEGER PRIMARY KEY AUTOINCREMENT, dCreado TEXT NOT NULL,"
    " sTexto TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS ReporteEnImpresion ( cClave TEXT PRIMARY KEY, nImpresora INTEGER NOT NULL, sTrabajo TEXT,"
    " sBloques TEXT NOT NULL, nBloque INTEGER NOT NULL, nLineaBloque INTEGER NOT NULL,"
    " nEnviados INTEGER NOT NULL DEFAULT 0, dCreado TEXT)",
    "CREATE TABLE IF NOT EXISTS EstadoParalelaPendiente ( cOperCode INTEGER PRIMARY KEY, cEstado TEXT,"
    " cOperCodeRela INTEGER, cOperCodeAnul INTEGER, dCambio TEXT)",
    "CREATE TRIGGER IF NOT EXISTS tgEstadoParalelaPendiente AFTER UPDATE OF cEstado, cOperCodeRela, cOperCodeAnul"
    " ON OperacionParalela WHEN COALESCE(OLD.cFlagSincronizacion, '0') = '1' AND (OLD.cEstado IS NOT NEW.cEstado"
    " OR OLD.cOperCodeRela IS NOT NEW.cOperCodeRela OR OLD.cOperCodeAnul IS NOT NEW.cOperCodeAnul)"
    " BEGIN INSERT OR REPLACE INTO EstadoParalelaPendiente (cOperCode, cEstado, cOperCodeRela, cOperCodeAnul, dCambio)"
    " VALUES (NEW.cOperCode, NEW.cEstado, NEW.cOperCodeRela, NEW.cOperCodeAnul, datetime('now', 'localtime')); END",
    "ALTER TABLE Acumulacion_Punto ADD COLUMN nSaldoTicket REAL",
    "CREATE INDEX IF NOT EXISTS ixAcumulacion_Punto_Documento ON Acumulacion_Punto (cDocTipo, cDocSerie, cDocCodigo)",
    "ALTER TABLE TicketPendiente ADD COLUMN cTrabajo TEXT",
    "ALTER TABLE TicketPendiente ADD COLUMN cClaveTrabajo TEXT",
    "ALTER TABLE TicketPendiente ADD COLUMN cClase TEXT",
    "ALTER TABLE TicketPendiente ADD COLUMN sDatos TEXT",
    "CREATE INDEX ixOperacion_DocTipoOper ON Operacion (cDocTipo, cOperCode)",
};

// A starting file: a file of the current schema without the changes that `forma`
// marks '0' (one character per change, oldest first), then the statements of the
// start-up before versions numbered in `arranque` (from 1), as it ran them on that
// file and a stop cut them; at version `nVersion`.
struct CasoBase {
    std::string nombre;
    std::string forma;
    std::vector<int> arranque{};
    int nVersion = 0;
};

// Every shape of the desk's file that earlier versions of the program made, each
// with every change it had (the lines of work met in different orders).
const std::vector<CasoBase> kFormasAnteriores{
    {"first file", "00000000000000000"},
    {"tickets owed", "10000000000000000"},
    {"Z1 opening amounts", "11000000000000000"},
    {"work owed", "11100000000000000"},
    {"reports while they print", "11110000000000000"},
    {"latest document of a kind", "11111000000000000"},
    {"latest document of a kind, no reports while they print", "11101000000000000"},
    {"related parallel operations, no reports while they print nor latest document", "11100100000000000"},
    {"related parallel operations, no reports while they print", "11101100000000000"},
    {"related parallel operations", "11111100000000000"},
    {"lines still to upload", "11111110000000000"},
    {"notices of work done, no points balance nor state changes", "11111110010000000"},
    {"balance a ticket printed", "11111111000000000"},
    {"state changes owed", "11111111100000000"},
    {"notices of work done", "11111111110000000"},
    {"every change, no version", "11111111111000000"},
    {"version 1", "11111111111000000", {}, 1},
    {"version 2", "11111111111100000", {}, 2},
    {"version 3", "11111111111110000", {}, 3},
    {"version 4", "11111111111111000", {}, 4},
    {"version 5", "11111111111111100", {}, 5},
    {"version 6", "11111111111111110", {}, 6},
};

std::vector<CasoBase> CasosAnteriores()
{
    std::vector<CasoBase> casos = kFormasAnteriores;
    // The first file, with the start-up before versions stopped after each of its
    // statements (on that file it ran every one).
    for (int k = 1; k <= static_cast<int>(kArranqueSinVersion.size()); ++k) {
        CasoBase c{"first file, start-up stopped after statement " + std::to_string(k), "00000000000000000"};
        for (int i = 1; i <= k; ++i)
            c.arranque.push_back(i);
        casos.push_back(c);
    }
    // The last file before versions: the start-up added the columns of the kept
    // tickets one by one, and a stop after the first, second or third left it so.
    for (int k = 1; k <= 3; ++k) {
        CasoBase c{"last file before versions, start-up stopped after column " + std::to_string(k), "11111111110000000"};
        for (int i = 9; i < 9 + k; ++i)
            c.arranque.push_back(i);
        casos.push_back(c);
    }
    return casos;
}

// ---- Reading a file.

QSqlDatabase Bd()
{
    return CnnLocal().Bd();
}

QStringList Filas(const QString& sql)
{
    QStringList filas;
    QSqlQuery q(Bd());
    if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return filas;
    }
    while (q.next()) {
        QStringList valores;
        for (int i = 0; i < q.record().count(); ++i)
            valores << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        filas << valores.join(QLatin1Char('|'));
    }
    return filas;
}

int Version()
{
    return Filas(QStringLiteral("PRAGMA user_version")).value(0).toInt();
}

QString SinEspacios(QString sql)
{
    static const QRegularExpression espacios(QStringLiteral("\\s+"));
    return sql.replace(QStringLiteral("IF NOT EXISTS "), QString()).replace(espacios, QStringLiteral(" ")).trimmed();
}

// The shape of the file: every table with its columns (name, type, not null,
// default, key), every index and trigger with its definition.
QStringList Forma()
{
    QStringList forma;
    for (const QString& tabla :
         Filas(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_stat%'"
                              " ORDER BY name")))
        forma << QStringLiteral("table ") + tabla + QStringLiteral(": ")
                     + Filas(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1')"
                                            " ORDER BY cid")
                                 .arg(tabla))
                           .join(QStringLiteral(", "));
    for (const QString& fila : Filas(QStringLiteral("SELECT type || ' ' || name || ' ' || tbl_name, sql FROM sqlite_master"
                                                    " WHERE type IN ('index', 'trigger') ORDER BY type, name")))
        forma << SinEspacios(fila);
    return forma;
}

// What `forma` has that `esperada` lacks ("+ ...") and lacks of it ("- ...").
QStringList Diferencias(const QStringList& forma, const QStringList& esperada)
{
    QStringList d;
    for (const QString& x : forma)
        if (!esperada.contains(x))
            d << QStringLiteral("+ ") + x;
    for (const QString& x : esperada)
        if (!forma.contains(x))
            d << QStringLiteral("- ") + x;
    return d;
}

// Every row of every table, as the columns it has now.
std::map<QString, QStringList> Contenido(const QStringList& excepto = {})
{
    std::map<QString, QStringList> contenido;
    for (const QString& tabla :
         Filas(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
        if (excepto.contains(tabla))
            continue;
        contenido[tabla] = Filas(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                     .arg(Filas(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabla))
                                              .join(QStringLiteral(", ")),
                                          tabla));
    }
    return contenido;
}

// What the rows of `antes` hold now (the columns they had then).
std::map<QString, QStringList> ContenidoComo(const std::map<QString, QStringList>& antes,
                                             const std::map<QString, QStringList>& columnas)
{
    std::map<QString, QStringList> ahora;
    for (const auto& [tabla, filas] : antes)
        ahora[tabla] = Filas(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                 .arg(columnas.at(tabla).join(QStringLiteral(", ")), tabla));
    return ahora;
}

std::map<QString, QStringList> Columnas()
{
    std::map<QString, QStringList> columnas;
    for (const QString& tabla :
         Filas(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
        columnas[tabla] = Filas(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabla));
    return columnas;
}

void Ejecutar(const QString& sql)
{
    QSqlQuery q(Bd());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

sqlite3* Manejador()
{
    return *static_cast<sqlite3* const*>(Bd().driver()->handle().data());
}

// ---- The desk and its day.

const QString kSinServidores = QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n");

class ArchivoDeLaCaja : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstablecerEsperaSplash(0);
        const QString cfg = carpeta->RutaConfig();
        EscribirPerfil(kSeccionParametros, QStringLiteral("Caja"), QStringLiteral("05"), cfg);
        EscribirPerfil(kSeccionParametros, QStringLiteral("Almacen"), QStringLiteral("01"), cfg);
        EscribirPerfil(kSeccionParametros, QStringLiteral("PorcServ"), QStringLiteral("10"), cfg);
        EscribirPerfil(kSeccionInicio, QStringLiteral("DataServer"), QStringLiteral("127.0.0.1,1"), cfg);
        EscribirPerfil(kSeccionSQLServer, QStringLiteral("ServidorSQL"), QStringLiteral("127.0.0.1,1"), cfg);
        // A desk with days of sales: it read the IGV rate at an earlier start.
        EscribirPerfil(kSeccionParametros, QStringLiteral("nIGV"), QStringLiteral("0.18"), cfg);
        UnDiaDeCaja();
    }
    void TearDown() override
    {
        LiberarInstancia();
        EstablecerEsperaSplash(1000);
    }

    // A day of the desk, recorded by the program: a card sale (its points queued),
    // a Z1 snapshot of the period with its opening amounts, and a parallel
    // operation already uploaded whose ticket a stop kept from printing (owed).
    void UnDiaDeCaja()
    {
        prueba::CajaDeVenta(QStringLiteral("02"));
        EstadoPrograma& e = Estado();
        e.psSerieImpresora1 = QStringLiteral("FFCF123456");
        e.pnFlagCortaPapel = 1;
        e.psCnnLogistica = prueba::CadenaServidorCaido();
        e.psCnnCliente = prueba::CadenaServidorCaido();
        Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N', PRINTER='EPSON', cCodiTurno='02', PuertoPrinter='")
                 + salida.Ruta(QStringLiteral("spool/")) + QStringLiteral("'"));
        VentaRapida v;
        TomarDatosCaja(v);
        v.iTipoVenta = kVentaCash;
        v.lineas = {prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15.9),
                    prueba::LineaVendida(9, QStringLiteral("ALMUERZO"), 1, 12.5, true)};
        v.sTarjeta = QStringLiteral("123");
        v.sLocal = QStringLiteral("2");
        v.sNombreTitular = QStringLiteral("QUISPE ROJAS ANA");
        ASSERT_TRUE(RegistrarVentaRapida(v).bGrabada);
        ASSERT_EQ(carpeta->Valor(QStringLiteral("SELECT count(*) FROM Acumulacion_Punto")), QStringLiteral("1"));

        InstantaneaZ1 z;
        z.sCaja = QStringLiteral("05");
        z.nCantidadTotal = 3;
        z.nMontoTotal = 45.24;
        z.dFecha = QDate(2024, 12, 5);
        z.sRangoBoleta = QStringLiteral("005-00000121 al 005-00000121");
        z.sCodigoRep = LineaCodigoZ1(17);
        z.apertura = {150.0, 20.0};
        z.detalle = {{7, QStringLiteral("7501"), QStringLiteral("ENTRADA"), 2},
                     {9, QStringLiteral("7502"), QStringLiteral("ALMUERZO"), 1}};
        ASSERT_TRUE(GrabarInstantaneaZ1(z));

        const QString fecha = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        ASSERT_TRUE(CnnLocal().BeginTrans());
        Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nMontoSoles, cEstado,"
                                " cCajaCodi, cDocTipo, cDocSerie, cDocCodigo, cFlagSincronizacion)"
                                " VALUES (1, 22, '%1', 250.0, '1', '05', '12', '001', 31, '1')")
                     .arg(fecha));
        ASSERT_TRUE(MarcarTicketPendiente({kOrigenParalela, 1, QStringLiteral("12"), QStringLiteral("001"), 31, fecha}));
        ASSERT_TRUE(CnnLocal().CommitTrans());
        ASSERT_EQ(TicketsPendientes().size(), 1);
        sTicketDebido = AvisoTicketPendiente(TicketsPendientes().value(0));
        prueba::Dialogos().Limpiar();
    }

    // The file of `caso`, from before the file carried its version.
    void FormaAnterior(const CasoBase& caso)
    {
        const std::vector<Cambio>& cambios = Cambios();
        ASSERT_EQ(caso.forma.size(), cambios.size());
        for (size_t n = cambios.size(); n-- > 0;)
            if (caso.forma[n] == '0')
                for (const char* sql : cambios[n].deshacer)
                    Ejecutar(QString::fromLatin1(sql));
        for (const int k : caso.arranque)
            Ejecutar(QString::fromLatin1(kArranqueSinVersion[k - 1]));
        Ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(caso.nVersion));
    }

    // The shape of a file made now from db/local/schema.sql.
    static void SetUpTestSuite()
    {
        prueba::CarpetaPrograma nueva;
        FormaNueva() = Forma();
    }
    static QStringList& FormaNueva()
    {
        static QStringList forma;
        return forma;
    }

    // A start as after a restart of the program: the file opened anew.
    void AbrirDeNuevo()
    {
        ASSERT_TRUE(DBAdmin().AbrirBD(CnnLocal(), CadenaConexionLocal(carpeta->RutaBD()), false));
    }

    std::unique_ptr<prueba::CarpetaPrograma> carpeta = std::make_unique<prueba::CarpetaPrograma>();
    prueba::SalidaImpresion salida;
    QString sTicketDebido;
};

// ---- A file of every earlier shape, and half upgraded.

class ArchivoDeLaCajaAnterior : public ArchivoDeLaCaja, public ::testing::WithParamInterface<CasoBase> {};

// The program starts on the file: the file is then of the current version and
// shape, every row it held is there, and what the start-up reads of the new
// columns works (the owed ticket of the parallel operation is announced).
TEST_P(ArchivoDeLaCajaAnterior, ElArranqueLaPoneAlDiaConSusFilas)
{
    const QStringList nueva = FormaNueva();
    FormaAnterior(GetParam());
    ASSERT_EQ(Version(), GetParam().nVersion);
    const bool bTicketPendiente = Columnas().count(QStringLiteral("TicketPendiente")) > 0
                               && carpeta->Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")) != QStringLiteral("0");
    const std::map<QString, QStringList> columnas = Columnas();
    // Configuracion is written back at every start; the announced owed ticket goes.
    const std::map<QString, QStringList> antes =
        Contenido({QStringLiteral("Configuracion"), QStringLiteral("TicketPendiente")});
    ASSERT_FALSE(antes.at(QStringLiteral("Operacion")).isEmpty());

    AbrirDeNuevo();
    ASSERT_TRUE(Main()) << prueba::Dialogos().Mensajes().join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
    QStringList esperados{kSinServidores};
    if (bTicketPendiente)
        esperados << sTicketDebido;
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_EQ(mensajes.size(), esperados.size()) << mensajes.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(mensajes[0].startsWith(kSinServidores)) << mensajes[0].toStdString();
    if (bTicketPendiente)
        EXPECT_EQ(mensajes[1], sTicketDebido);

    EXPECT_EQ(Version(), kVersionBaseLocal);
    EXPECT_EQ(Diferencias(Forma(), nueva), QStringList{});
    EXPECT_EQ(ContenidoComo(antes, columnas), antes);
    EXPECT_EQ(carpeta->Valor(QStringLiteral("SELECT cCodiTurno FROM Configuracion")), QStringLiteral("02"));
    EXPECT_NE(carpeta->Valor(QStringLiteral("SELECT count(*) FROM sqlite_stat1")), QStringLiteral("0"))
        << "an upgraded file is measured";

    // The upgraded file works as a new one: the points a ticket printed are kept
    // with the sale's queued points, a Z1 period keeps its opening amounts, a change
    // of state of an uploaded parallel operation is owed.
    ASSERT_TRUE(EncolarAcumulacionVenta({QStringLiteral("00012345"), 1, 69.90, 6, QStringLiteral("cajero01"),
                                         QStringLiteral("2024-12-05 18:40:00"), QStringLiteral("02"), QStringLiteral("005"),
                                         58, 106}));
    EXPECT_EQ(carpeta->Valor(QStringLiteral("SELECT CAST(nPuntCant AS INTEGER) || '|' || CAST(nSaldoTicket AS INTEGER) FROM Acumulacion_Punto"
                                            " WHERE cDocTipo = '02' AND cDocSerie = '005' AND cDocCodigo = 58"
                                            " AND nTarjNumb = '00012345'")),
              QStringLiteral("6|106"));
    InstantaneaZ1 z;
    z.sCaja = QStringLiteral("05");
    z.dFecha = QDate(2024, 12, 6);
    z.sCodigoRep = LineaCodigoZ1(18);
    z.apertura = {200.0, 0.0};
    ASSERT_TRUE(GrabarInstantaneaZ1(z));
    EXPECT_EQ(carpeta->Valor(
                  QStringLiteral("SELECT nImporApertSol FROM CabeceraZ WHERE CodigoRep = '%1'").arg(z.sCodigoRep)),
              QStringLiteral("200"));
    Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cEstado = '2', cOperCodeRela = 40 WHERE cOperCode = 1"));
    EXPECT_EQ(carpeta->Valor(
                  QStringLiteral("SELECT cOperCode || ':' || cEstado || ':' || cOperCodeRela FROM EstadoParalelaPendiente")),
              QStringLiteral("1:2:40"));
}

INSTANTIATE_TEST_SUITE_P(Casos, ArchivoDeLaCajaAnterior, ::testing::ValuesIn(CasosAnteriores()), prueba::PorNombre);

// ---- A stop inside the upgrade.

// Makes the n-th change of the file's schema (a table, index or trigger made or
// dropped, a column added, the version written) fail, as a stop would end it there.
struct FalloInyectado {
    int nObjetivo;
    int nVistos = 0;
    int nAccionNegada = 0;
    std::string sNegado;

    static int Autorizar(void* contexto, int accion, const char* a1, const char* a2, const char*, const char*)
    {
        auto* f = static_cast<FalloInyectado*>(contexto);
        const bool bCambio = accion == SQLITE_CREATE_TABLE || accion == SQLITE_CREATE_INDEX
                          || accion == SQLITE_CREATE_TRIGGER || accion == SQLITE_DROP_INDEX || accion == SQLITE_ALTER_TABLE
                          || (accion == SQLITE_PRAGMA && a1 && qstricmp(a1, "user_version") == 0 && a2);
        if (bCambio && ++f->nVistos == f->nObjetivo) {
            f->nAccionNegada = accion;
            f->sNegado = a1 ? a1 : "";
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    }
};

class ParadaEnLaActualizacion : public ArchivoDeLaCaja, public ::testing::WithParamInterface<CasoBase> {};

// A file stopped at each change of its upgrade in turn: the file is left at the
// version before the step the stop fell in (as it was, when that is its first
// step), with all its rows, and the next start brings it up to date.
TEST_P(ParadaEnLaActualizacion, DejaElArchivoEnUnaVersionYElSiguienteArranqueLoPoneAlDia)
{
    const QStringList nueva = FormaNueva();
    // How many changes of the schema a whole start's upgrade of this file makes,
    // the measuring after it included: the stops go no further.
    int cambios = 0;
    {
        FormaAnterior(GetParam());
        AbrirDeNuevo();
        FalloInyectado cuenta{0};
        sqlite3_set_authorizer(Manejador(), &FalloInyectado::Autorizar, &cuenta);
        ASSERT_TRUE(ActualizarEsquemaLocal());
        sqlite3_set_authorizer(Manejador(), nullptr, nullptr);
        cambios = cuenta.nVistos;
        ASSERT_GT(cambios, 0);
    }
    static const QRegularExpression versionPaso(QStringLiteral(" a la versión (\\d+): not authorized - "));
    FalloInyectado anterior{0};
    for (int n = 1;; ++n) {
        SCOPED_TRACE("stopped at change " + std::to_string(n));
        ASSERT_LE(n, cambios) << "an upgrade that never ends";
        carpeta.reset();
        carpeta = std::make_unique<prueba::CarpetaPrograma>();
        UnDiaDeCaja();
        FormaAnterior(GetParam());
        const QStringList forma = Forma();
        const std::map<QString, QStringList> columnas = Columnas();
        const std::map<QString, QStringList> antes = Contenido();
        AbrirDeNuevo();

        FalloInyectado fallo{n};
        sqlite3_set_authorizer(Manejador(), &FalloInyectado::Autorizar, &fallo);
        const bool bActualizada = ActualizarEsquemaLocal();
        sqlite3_set_authorizer(Manejador(), nullptr, nullptr);
        if (bActualizada) {
            // Past every change of the steps: the last one stopped was the last
            // step's version (what fails now is the measuring after it, which the
            // upgrade does not wait for).
            EXPECT_EQ(anterior.nAccionNegada, SQLITE_PRAGMA);
            EXPECT_EQ(anterior.sNegado, "user_version");
            EXPECT_EQ(Version(), kVersionBaseLocal);
            EXPECT_EQ(Diferencias(Forma(), nueva), QStringList{});
            break;
        }
        anterior = fallo;
        ASSERT_FALSE(bActualizada);
        const QStringList mensajes = prueba::Dialogos().Mensajes();
        ASSERT_EQ(mensajes.size(), 1);
        EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("No se pudo actualizar la Base de Datos ")
                                           + QDir::toNativeSeparators(carpeta->RutaBD())))
            << mensajes[0].toStdString();
        const QRegularExpressionMatch paso = versionPaso.match(mensajes[0]);
        ASSERT_TRUE(paso.hasMatch()) << mensajes[0].toStdString();
        // The steps before the stopped one are kept; the stopped one left nothing.
        EXPECT_EQ(Version(), paso.captured(1).toInt() - 1);
        EXPECT_EQ(ContenidoComo(antes, columnas), antes);
        if (paso.captured(1).toInt() == GetParam().nVersion + 1) {
            EXPECT_EQ(Diferencias(Forma(), forma), QStringList{});
            EXPECT_EQ(Contenido(), antes);
        }

        AbrirDeNuevo();
        prueba::Dialogos().Limpiar();
        ASSERT_TRUE(ActualizarEsquemaLocal());
        EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
        EXPECT_EQ(Version(), kVersionBaseLocal);
        EXPECT_EQ(Diferencias(Forma(), nueva), QStringList{});
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ParadaEnLaActualizacion,
                         ::testing::Values(CasoBase{"first file", "00000000000000000"},
                                           CasoBase{"last file before versions", "11111111110000000"},
                                           CasoBase{"last file before versions, start-up stopped after its first column",
                                                    "11111111110000000", {9}},
                                           CasoBase{"version 1", "11111111111000000", {}, 1},
                                           CasoBase{"version 2", "11111111111100000", {}, 2},
                                           CasoBase{"version 3", "11111111111110000", {}, 3},
                                           CasoBase{"version 4", "11111111111111000", {}, 4},
                                           CasoBase{"version 5", "11111111111111100", {}, 5},
                                           CasoBase{"version 6", "11111111111111110", {}, 6}),
                         prueba::PorNombre);

// ---- The current file, and one of a newer version.

// A file made from db/local/schema.sql is of the current version at once, and its
// start reads the version and nothing more.
TEST_F(ArchivoDeLaCaja, UnArchivoAlDiaCuestaUnaLectura)
{
    EXPECT_EQ(Version(), kVersionBaseLocal);
    const std::map<QString, QStringList> antes = Contenido();
    {
        prueba::RegistroConsultas registro;
        ASSERT_TRUE(ActualizarEsquemaLocal());
        EXPECT_EQ(registro.Sentencias(), QStringList{QStringLiteral("PRAGMA user_version")});
    }
    EXPECT_EQ(Contenido(), antes);
    ASSERT_TRUE(Main());
    EXPECT_TRUE(VentanaLoginActual()->isVisible());
}

// A file a later version of the program has upgraded is refused, naming the file,
// and left as it is.
TEST_F(ArchivoDeLaCaja, UnArchivoDeUnaVersionMasNuevaNoSeUsaNiSeToca)
{
    Ejecutar(QStringLiteral("ALTER TABLE TicketPendiente ADD COLUMN nCopias INTEGER"));
    Ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(kVersionBaseLocal + 1));
    const QStringList forma = Forma();
    const std::map<QString, QStringList> antes = Contenido();
    AbrirDeNuevo();

    EXPECT_FALSE(Main());
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("La Base de Datos ") + QDir::toNativeSeparators(carpeta->RutaBD())
                          + QStringLiteral(" es de una versión más nueva del programa (versión %1 de la base de datos;"
                                           " este programa llega hasta la %2). Use la versión del programa que la"
                                           " actualizó.")
                                .arg(kVersionBaseLocal + 1)
                                .arg(kVersionBaseLocal)});
    EXPECT_EQ(Version(), kVersionBaseLocal + 1);
    EXPECT_EQ(Diferencias(Forma(), forma), QStringList{});
    EXPECT_EQ(Contenido(), antes);
}

// A file of a newer version whose last writes are still in its write-ahead log
// (the later program was stopped): refused, and its log is not merged into it when
// the program lets the file go.
TEST_F(ArchivoDeLaCaja, UnArchivoMasNuevoNoFundeSuRegistroAlSoltarlo)
{
    const QString ruta = carpeta->RutaBD();
    DBAdmin().CerrarBD(CnnLocal());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        const QByteArray sql = QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE Futura (x INTEGER);"
                                              " INSERT INTO Futura VALUES (7); PRAGMA user_version = %1;")
                                   .arg(kVersionBaseLocal + 1)
                                   .toUtf8();
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const auto leer = [](const QString& archivo) {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray archivo = leer(ruta);
    const QByteArray registro = leer(ruta + QStringLiteral("-wal"));
    ASSERT_FALSE(registro.isEmpty()) << "the later program's writes are in the log";

    // The start opens the file itself.
    EXPECT_FALSE(Main());
    DBAdmin().CerrarBD(CnnLocal());
    EXPECT_EQ(leer(ruta), archivo);
    EXPECT_EQ(leer(ruta + QStringLiteral("-wal")), registro);
}

} // namespace
