// The tickets owed and the printed-ticket journal. A journal that cannot be read
// at a start: which tickets printed is not known, so none is announced on a guess
// and no row goes; the next start that reads the journal again announces only the
// ticket that did not print. A journal that cannot be written for a run: the
// cashier is told once, no row goes without its note, and no ticket that printed
// is announced or printed again at the starts that follow.
#include <QDate>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "core/cola_impresion.h"
#include "core/conciliacion.h"
#include "core/estado.h"
#include "core/marcas_caja.h"
#include "core/tickets_pendientes.h"
#include "core/transaccion_local.h"
#include "reprint_void/reimpresion.h"
#include "sales/quick/registro_venta.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/nombre_caso.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

TEST(TicketsPendientesDiario, UnDiarioQueNoSePuedeLeerNoAnunciaNiBorraNada)
{
    prueba::CarpetaPrograma carpeta;
    const QString fecha = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 11:05:00"));
    const TicketPendiente impreso{kOrigenVenta, 41, QStringLiteral("03"), QStringLiteral("B01"), 310, fecha};
    const TicketPendiente perdido{kOrigenVenta, 42, QStringLiteral("03"), QStringLiteral("B01"), 311, fecha};
    {
        TransaccionLocal tx;
        ASSERT_TRUE(tx.Iniciar());
        ASSERT_TRUE(MarcarTicketPendiente(impreso));
        ASSERT_TRUE(MarcarTicketPendiente(perdido));
        ASSERT_TRUE(tx.Confirmar());
    }
    // The first printed and was noted; the program stopped before the second did.
    TicketAtendido(kOrigenVenta, 41);
    const QString diario = carpeta.Archivo(QStringLiteral("TicketsAtendidos.log"));
    ASSERT_TRUE(QFile::exists(diario));

    // Something the desk cannot read where the journal should be.
    ASSERT_TRUE(QFile::rename(diario, diario + QStringLiteral(".guardado")));
    ASSERT_TRUE(QDir().mkpath(diario));
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), (QStringList{kMensajeDiarioIlegible, MensajeDiarioNoEscribible(diario)}));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("2"));

    // Readable again: only the ticket that did not print is announced.
    ASSERT_TRUE(QDir(diario).removeRecursively());
    ASSERT_TRUE(QFile::rename(diario + QStringLiteral(".guardado"), diario));
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(AnunciarTicketsPendientes(), QStringList{AvisoTicketPendiente(perdido)});
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
}

// A journal of prints with a mark cut short among others (a stop or a power cut
// while it was written, and marks after it) or a damaged line: every ticket owed
// is still offered, as one that may have printed when such a line after its last
// mark may have been its own (a mark cut in its kind may have been any one's). The
// start rewrites the journal whole, one mark a ticket owed, so the next start
// reads it whole and offers the same; a ticket that may have printed stays so.
struct CasoDiarioImpresiones {
    const char* nombre;
    QByteArray contenido;   // the journal's bytes, "<N/C>", "<pago>", "<venta>" for their notes
    const char* empezados;  // the tickets offered as ones that may have printed (their letters)
};

TEST(TicketsPendientesDiario, UnDiarioDeImpresionesCortadoODanadoSigueOfreciendoLosTickets)
{
    prueba::CarpetaPrograma carpeta;
    const QString dia = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // An owed N/C and payment of an advance sale, and a boleta.
    const TicketPendiente venta{kOrigenVenta, 41, QStringLiteral("02"), QStringLiteral("B01"), 17, dia + QStringLiteral(" 09:00:00")};
    const TicketPendiente nota{kOrigenParalela, 52, QStringLiteral("11"), QStringLiteral("NC1"), 52, dia + QStringLiteral(" 09:10:00")};
    const TicketPendiente pago{kOrigenParalela, 172, QStringLiteral("13"), QStringLiteral("PV1"), 172, dia + QStringLiteral(" 09:20:00")};
    {
        TransaccionLocal tx;
        ASSERT_TRUE(tx.Iniciar());
        for (const TicketPendiente& t : {venta, nota, pago})
            ASSERT_TRUE(MarcarTicketPendiente(t));
        ASSERT_TRUE(tx.Confirmar());
    }
    const auto notaDe = [](const TicketPendiente& t) {
        return QStringList{t.cOrigen, QString::number(t.cOperCode), t.cDocTipo, t.cDocSerie, QString::number(t.cDocCodigo),
                           t.dOperFech}
            .join(QLatin1Char('\t'))
            .toUtf8();
    };
    const QString impresiones = carpeta.Archivo(QStringLiteral("TicketsEnImpresion.log"));
    const auto lineas = [&] {
        QList<QByteArray> l;
        for (const QByteArray& linea : prueba::LeerArchivo(impresiones).split('\n'))
            if (!linea.isEmpty())
                l << linea;
        return l;
    };

    const CasoDiarioImpresiones casos[] = {
        {"marca cortada en su codigo seguida de otras", "EMPIEZA\t<venta>\nFALLO\t<venta>\nEMPIEZA\tP\t5\nEMPIEZA\t<pago>\nFALLO\t<pago>\n",
         "n"},
        {"marca cortada en su origen", "EMPIEZA\tP\nEMPIEZA\t<venta>\n", "vnp"},
        {"marca cortada en su tipo", "EMPI\nEMPIEZA\t<venta>\n", "vnp"},
        {"marca cortada tras su tipo", "EMPIEZA\t<venta>\nFALLO\t<venta>\nEMPIEZA\t\n", "vnp"},
        {"linea con bytes nulos entre marcas",
         "EMPIEZA\t<venta>\nFALLO\t<venta>\n" + QByteArray(40, '\0') + "\nEMPIEZA\t<pago>\nFALLO\t<pago>\n", "vn"},
        {"linea que no es marca", "basura sin marca\nEMPIEZA\t<venta>\n", "vnp"},
        {"llena de ceros", QByteArray(300, '\0'), "vnp"},
    };
    EstablecerAtencionTicketPendiente([](const TicketPendiente&) { return false; });
    for (const CasoDiarioImpresiones& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QByteArray contenido = caso.contenido;
        contenido.replace("<venta>", notaDe(venta)).replace("<N/C>", notaDe(nota)).replace("<pago>", notaDe(pago));
        QFile f(impresiones);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        f.close();
        const QByteArray empezados(caso.empezados);
        QStringList avisos;
        QList<QByteArray> marcas;
        for (const auto& [letra, t] : {std::pair{'v', venta}, std::pair{'n', nota}, std::pair{'p', pago}}) {
            TicketPendiente anunciado = t;
            anunciado.bImpresionEmpezada = empezados.contains(letra);
            avisos << AvisoTicketPendiente(anunciado);
            if (anunciado.bImpresionEmpezada)
                marcas << "EMPIEZA\t" + notaDe(t);
        }
        for (const char* arranque : {"primero", "segundo"}) {
            SCOPED_TRACE(arranque);
            prueba::Dialogos().Limpiar();
            EXPECT_EQ(AnunciarTicketsPendientes(), avisos);
            EXPECT_EQ(prueba::Dialogos().Mensajes(), avisos);
            EXPECT_EQ(lineas(), marcas);
        }
        EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("3"));
    }
    EstablecerAtencionTicketPendiente({});
}

// While the start's catch-up of the numbers printed is owed, the journal of prints
// keeps every line, a mark of a ticket whose row the file lacks (put back from a
// copy) and a damaged line among them: they may be all that is left of a ticket
// on paper. The first start that finishes the catch-up lets the lines cut short
// and damaged go, and keeps the mark of each ticket without a row whose print
// began and whose note the journal of printed tickets lacks: the same copy put
// back again still finds its number taken. Its note, a refusal of the printer or
// its age lets it go.
TEST(TicketsPendientesDiario, LasMarcasQuedanMientrasLaNumeracionNoSigueALosImpresos)
{
    prueba::CarpetaPrograma carpeta;
    const QString impresiones = carpeta.Archivo(QStringLiteral("TicketsEnImpresion.log"));
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString viejo = QDate::currentDate().addDays(-kNotaTicketDias - 1).toString(QStringLiteral("yyyy-MM-dd"));
    const auto nota = [](const char* origen, int codigo, const char* tipo, const char* serie, int numero, const QString& dia) {
        return QStringList{QString::fromLatin1(origen), QString::number(codigo), QString::fromLatin1(tipo),
                           QString::fromLatin1(serie), QString::number(numero), dia + QStringLiteral(" 10:05:00")}
            .join(QLatin1Char('\t'))
            .toUtf8();
    };
    // Each a ticket the file has no row of.
    const QByteArray empezada = nota("V", 42, "02", "004", 7, hoy);     // the printer may have taken it
    const QByteArray impresa = nota("V", 43, "01", "004", 8, hoy);      // it did, its note not written
    const QByteArray rechazada = nota("V", 44, "02", "004", 9, hoy);    // the printer refused it
    const QByteArray anotada = nota("P", 45, "11", "NC4", 3, hoy);       // its note written since
    const QByteArray vencida = nota("P", 46, "13", "PA4", 5, viejo);     // too old to matter
    // A damaged line before them and a mark cut short that names none of them.
    const QByteArray contenido = "basura sin marca\nEMPIEZA\t" + empezada + "\nEMPIEZA\t" + impresa + "\nIMPRESO\t"
                                 + impresa + "\nEMPIEZA\t" + rechazada + "\nFALLO\t" + rechazada + "\nEMPIEZA\t"
                                 + anotada + "\nEMPIEZA\t" + vencida + "\nEMPIEZA\t" + empezada + "\nEMPIEZA\tP\t9";
    {
        QFile f(impresiones);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    {
        QFile f(carpeta.Archivo(QStringLiteral("TicketsAtendidos.log")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(anotada + '\n');
    }
    AdeudarNumeracionImpresa([] { return false; });
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(prueba::LeerArchivo(impresiones).trimmed(), contenido);

    AdeudarNumeracionImpresa({});
    const QByteArray quedan = "EMPIEZA\t" + empezada + "\nIMPRESO\t" + impresa;
    for (const char* arranque : {"primero", "segundo"}) {
        SCOPED_TRACE(arranque);
        EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
        EXPECT_EQ(prueba::LeerArchivo(impresiones).trimmed(), quedan);
        // What the next start's catch-up follows.
        const std::optional<NumerosImpresos> numeros = LeerNumerosImpresos();
        ASSERT_TRUE(numeros);
        EXPECT_EQ(numeros->documentos.at(ClaveSerieImpresa(QStringLiteral("02"), QStringLiteral("004"))), 7);
        EXPECT_EQ(numeros->documentos.at(ClaveSerieImpresa(QStringLiteral("01"), QStringLiteral("004"))), 8);
        EXPECT_EQ(numeros->nCodigoVenta, 43);
    }

    // Its note written at last: the journal of printed tickets answers for it.
    {
        QFile f(carpeta.Archivo(QStringLiteral("TicketsAtendidos.log")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(empezada + '\n' + impresa + '\n');
    }
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::LeerArchivo(impresiones).trimmed().isEmpty());
}

// ---- A journal of prints that cannot be written.

// What the cashier is told, for each reason: where the journal of prints is, why
// it cannot be written and what to do.
QString SinMarcas(const QString& ruta, const QString& causa, const QString& arreglo)
{
    return QStringLiteral("No se pueden marcar los tickets en impresión en ") + QDir::toNativeSeparators(ruta)
           + QStringLiteral(": el archivo no se puede escribir (") + causa + QStringLiteral("). ") + arreglo
           + QStringLiteral(" para que los tickets se marquen en él. Mientras tanto los tickets se imprimen igual, y uno"
                            " que quede sin anotar como impreso por un corte se ofrecerá al iniciar como un ticket que"
                            " puede haberse impreso.");
}

QString SinMarcasCarpeta(const QString& ruta)
{
    return SinMarcas(ruta, QStringLiteral("hay una carpeta en su lugar"), QStringLiteral("Quite esa carpeta"));
}

TEST(TicketsPendientesDiario, LosTextosDeUnDiarioDeImpresionesQueNoSePuedeEscribir)
{
    const QString ruta = QStringLiteral("/opt/caja/TicketsEnImpresion.log");
    EXPECT_EQ(MensajeImpresionesNoEscribibles(ruta, FallaImpresiones::Carpeta),
              QStringLiteral("No se pueden marcar los tickets en impresión en /opt/caja/TicketsEnImpresion.log: el archivo no"
                             " se puede escribir (hay una carpeta en su lugar). Quite esa carpeta para que los tickets se"
                             " marquen en él. Mientras tanto los tickets se imprimen igual, y uno que quede sin anotar como"
                             " impreso por un corte se ofrecerá al iniciar como un ticket que puede haberse impreso."));
    EXPECT_EQ(MensajeImpresionesNoEscribibles(ruta, FallaImpresiones::DiscoLleno),
              SinMarcas(ruta, QStringLiteral("el disco está lleno"), QStringLiteral("Libere espacio en el disco")));
    EXPECT_EQ(MensajeImpresionesNoEscribibles(ruta, FallaImpresiones::SinPermiso),
              SinMarcas(ruta, QStringLiteral("el usuario de la caja no tiene permiso para escribirlo"),
                        QStringLiteral("Dé al usuario de la caja permiso para escribir el archivo y su carpeta")));
    EXPECT_EQ(MensajeImpresionesNoEscribibles(ruta, FallaImpresiones::Otra, QStringLiteral("Input/output error")),
              SinMarcas(ruta, QStringLiteral("Input/output error"), QStringLiteral("Corrija el archivo")));
}

// Tickets owed while the journal of prints is a folder: one recorded then, and one
// recorded before whose print began then, went to the printer without their start
// mark; a payment's ticket recorded then was refused by the printer (the cashier
// was told). The start tells the folder for what it is, and announces every ticket
// owed as one that may have printed (which marks the file held is not known), Enter
// answering No to its reprint; mended, the two printed without a mark still are,
// and the one that never reached the printer and the refused one did not print.
TEST(TicketsPendientesDiario, SinPoderMarcarSuImpresionUnTicketPuedeHaberseImpreso)
{
    prueba::CarpetaPrograma carpeta;
    const QString fecha = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 09:15:00"));
    const TicketPendiente antes{kOrigenVenta, 61, QStringLiteral("02"), QStringLiteral("005"), 120, fecha};
    const TicketPendiente empezado{kOrigenVenta, 62, QStringLiteral("02"), QStringLiteral("005"), 121, fecha};
    const TicketPendiente durante{kOrigenVenta, 63, QStringLiteral("01"), QStringLiteral("005"), 122, fecha};
    const TicketPendiente rechazado{kOrigenParalela, 64, QStringLiteral("12"), QStringLiteral("PA1"), 3, fecha};
    const auto marcar = [](const TicketPendiente& t) {
        TransaccionLocal tx;
        ASSERT_TRUE(tx.Iniciar());
        ASSERT_TRUE(MarcarTicketPendiente(t));
        ASSERT_TRUE(tx.Confirmar());
    };
    marcar(antes);
    marcar(empezado);
    const QString impresiones = carpeta.Archivo(QStringLiteral("TicketsEnImpresion.log"));
    QFile::remove(impresiones);
    ASSERT_TRUE(QDir().mkpath(impresiones));
    marcar(durante);
    marcar(rechazado);
    NotaTicketImpreso(kOrigenParalela, 64).alEnviar();
    TicketNoImpreso(kOrigenParalela, 64);
    // The second's bytes go to the printer, and the program stops as it takes them.
    const NotasImpresion notas = NotaTicketImpreso(kOrigenVenta, 62);
    ASSERT_TRUE(notas.alEnviar);
    notas.alEnviar();

    const auto puede = [](TicketPendiente t) {
        t.bImpresionEmpezada = true;
        return AvisoTicketPendiente(t);
    };
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    const auto arrancar = [](int ofrecidos) {
        prueba::Dialogos().Limpiar();
        for (int i = 0; i < ofrecidos; ++i)
            prueba::Dialogos().ResponderSiNo(false);
        return AnunciarTicketsPendientes();
    };
    // The buttons Enter presses, one a question.
    const auto defectos = [] {
        QList<RespuestaDefecto> d;
        for (const prueba::DialogoRegistrado& r : prueba::Dialogos().Registro())
            if (r.tipo == prueba::DialogoRegistrado::Tipo::Pregunta)
                d << r.defecto.value_or(RespuestaDefecto::Si);
        return d;
    };

    const QStringList todos{puede(antes), puede(empezado), puede(durante), puede(rechazado)};
    EXPECT_EQ(arrancar(4), todos);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{SinMarcasCarpeta(impresiones)} + todos);
    EXPECT_EQ(defectos(), QList<RespuestaDefecto>(4, RespuestaDefecto::No));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("4"));

    // Mended.
    ASSERT_TRUE(QDir(impresiones).removeRecursively());
    for (const char* arranque : {"primero", "segundo"}) {
        SCOPED_TRACE(arranque);
        const QStringList avisos{AvisoTicketPendiente(antes), puede(empezado), puede(durante),
                                 AvisoTicketPendiente(rechazado)};
        EXPECT_EQ(arrancar(4), avisos);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), avisos);
        EXPECT_EQ(defectos(), (QList<RespuestaDefecto>{RespuestaDefecto::Si, RespuestaDefecto::No, RespuestaDefecto::No,
                                                      RespuestaDefecto::Si}));
    }
    EstablecerAtencionTicketPendiente({});
}

// A mark cut inside its line (a file cut short) counts for the ticket it still
// names: its print began. Cut before its ticket's code ends, it may still be the
// ticket's own; cut in its kind or right after it, it names no ticket and may
// have been any one's. Wherever it is cut, the ticket is offered as one that may
// have printed, and Enter does not print it again. The start keeps it so.
TEST(TicketsPendientesDiario, UnaMarcaCortadaDondeSeaCuentaComoEmpezada)
{
    prueba::CarpetaPrograma carpeta;
    const QString fecha = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 10:20:00"));
    const TicketPendiente factura{kOrigenVenta, 71, QStringLiteral("01"), QStringLiteral("005"), 17, fecha};
    {
        TransaccionLocal tx;
        ASSERT_TRUE(tx.Iniciar());
        ASSERT_TRUE(MarcarTicketPendiente(factura));
        ASSERT_TRUE(tx.Confirmar());
    }
    NotaTicketImpreso(kOrigenVenta, 71).alEnviar();
    const QString impresiones = carpeta.Archivo(QStringLiteral("TicketsEnImpresion.log"));
    const QByteArray entero = prueba::LeerArchivo(impresiones);
    const QByteArray marca = "EMPIEZA\tV\t71\t01\t005\t17\t" + fecha.toUtf8();
    const qsizetype inicio = entero.indexOf(marca);
    ASSERT_GE(inicio, 0) << entero.left(200).toStdString();

    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    const struct {
        const char* nombre;
        qsizetype largo; // of the mark left
    } casos[] = {
        {"en su fecha", marca.size() - 6},
        {"en su numero", marca.indexOf("\t17\t") + 2},
        {"tras su codigo", marca.indexOf("\t71\t") + 4},
        {"en su codigo", marca.indexOf("\t71\t") + 2},
        {"en su origen", 9},
        {"tras su tipo", 8},
        {"al final de su tipo", 7},
        {"en su tipo", 4},
        {"en la primera letra", 1},
    };
    TicketPendiente empezado = factura;
    empezado.bImpresionEmpezada = true;
    const QStringList avisos{AvisoTicketPendiente(empezado)};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QFile f(impresiones);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(entero.left(inicio + caso.largo));
        f.close();
        for (const char* arranque : {"primero", "segundo"}) {
            SCOPED_TRACE(arranque);
            prueba::Dialogos().Limpiar();
            prueba::Dialogos().ResponderEnter();
            EXPECT_EQ(AnunciarTicketsPendientes(), avisos);
            EXPECT_EQ(prueba::Dialogos().Mensajes(), avisos);
            // Its question, with No for Enter: the ticket stays owed.
            const auto& registro = prueba::Dialogos().Registro();
            ASSERT_EQ(registro.size(), 2u);
            EXPECT_EQ(registro[1].texto, kPreguntaReimprimirPendiente);
            EXPECT_EQ(registro[1].defecto, RespuestaDefecto::No);
            EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("1"));
        }
    }
    EstablecerAtencionTicketPendiente({});
}

// A ticket owed from an earlier run that printed while its row could not be read
// (to name it in the journal) is still noted, and the next start does not offer it.
TEST(TicketsPendientesDiario, UnTicketImpresoSinPoderLeerSuFilaQuedaAnotado)
{
    prueba::CarpetaPrograma carpeta;
    // The row an earlier run left: a payment's ticket, held back until its work was done.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO TicketPendiente (cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo,"
                                    " dOperFech, cTrabajo, cClaveTrabajo) VALUES ('P', 7, '12', 'PA1', 3, '%1',"
                                    " 'pago-cuenta', '05-7')")
                         .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 16:40:00"))));
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE TicketPendiente RENAME TO guardada"));
    TicketAtendido(kOrigenParalela, 7);
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE guardada RENAME TO TicketPendiente"));

    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
}

// A run of quick sales while the journal is a folder (it can be neither read nor
// written), with the tickets printed at once or through the print queue.
struct CasoDiario {
    std::string nombre;
    bool bCola = false;
};

class DiarioNoEscribible : public ::testing::TestWithParam<CasoDiario> {
protected:
    prueba::CarpetaPrograma carpeta;
    prueba::SalidaImpresion salida;
    QString diario = carpeta.Archivo(QStringLiteral("TicketsAtendidos.log"));

    void SetUp() override
    {
        prueba::CajaDeVentaSinServidores(carpeta, QStringLiteral("02"), salida.Ruta(QStringLiteral("spool/")));
        EstablecerImpresionDiferida(GetParam().bCola);
    }
    void TearDown() override
    {
        EsperarImpresiones();
        EstablecerImpresionDiferida(false);
        EstablecerAtencionTicketPendiente({});
    }

    void Vender()
    {
        VentaRapida v;
        TomarDatosCaja(v);
        v.iTipoVenta = kVentaCash;
        v.lineas = {prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15.9)};
        ASSERT_TRUE(RegistrarVentaRapida(v).bGrabada);
        ASSERT_TRUE(EsperarImpresiones());
    }
    // The messages but the back office's connection message.
    static QStringList Mensajes()
    {
        QStringList m;
        for (const QString& texto : prueba::Dialogos().Mensajes())
            if (!texto.startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica")))
                m << texto;
        return m;
    }
    int Impresos() const { return static_cast<int>(salida.Trabajos(QStringLiteral("spool")).size()); }
};

TEST_P(DiarioNoEscribible, LosTicketsImpresosNoSeAnuncianNiSeImprimenOtraVez)
{
    ASSERT_TRUE(QDir().mkpath(diario));
    const QString aviso = QStringLiteral("No se pueden anotar los tickets impresos en ") + QDir::toNativeSeparators(diario)
                          + QStringLiteral(": el archivo no se puede escribir. Los tickets impresos quedan anotados en"
                                           " TeskPos.db y no se volverán a ofrecer; corrija el archivo para que se"
                                           " anoten en él.");
    ASSERT_EQ(MensajeDiarioNoEscribible(diario), aviso);
    prueba::Dialogos().Limpiar();
    for (int i = 0; i < 3; ++i)
        Vender();
    EXPECT_EQ(Impresos(), 3);
    // Told once; no row went without its note, and none is owed (each ticket's end
    // is marked beside the file, its row marked by the next recording).
    EXPECT_EQ(Mensajes(), QStringList{aviso});
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("3"));
    EXPECT_TRUE(TicketsPendientes().isEmpty());

    // The next start, the journal as it was: nothing is announced or printed, and
    // the journal is told for what it is, each once.
    // A ticket offered would be a question no one answers (the test fails).
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(Mensajes(), (QStringList{kMensajeDiarioIlegible, aviso}));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("3"));

    // The journal mended: the start notes them and lets their rows go, quietly.
    ASSERT_TRUE(QDir(diario).removeRecursively());
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    EXPECT_EQ(QString::fromUtf8(prueba::LeerArchivo(diario)).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(Impresos(), 3);
}

// The run stopped right after a ticket printed, before any later recording: its
// row was marked by the print itself.
TEST_P(DiarioNoEscribible, ElUltimoTicketImpresoTampocoSeAnuncia)
{
    ASSERT_TRUE(QDir().mkpath(diario));
    Vender();
    ASSERT_TRUE(QDir(diario).removeRecursively());
    // A ticket offered would be a question no one answers (the test fails).
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(Impresos(), 1);
}

// The journal of prints a folder as a run starts: told at the start, once, and not
// again by the sales. Mended while the run goes on, then a folder again: told once
// more, by the first ticket whose mark fails. Every ticket prints all the same,
// and none that printed is offered again.
TEST_P(DiarioNoEscribible, UnDiarioDeImpresionesQueFallaSeDiceUnaVez)
{
    const QString impresiones = carpeta.Archivo(QStringLiteral("TicketsEnImpresion.log"));
    ASSERT_TRUE(QDir().mkpath(impresiones));
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(Mensajes(), QStringList{SinMarcasCarpeta(impresiones)});
    prueba::Dialogos().Limpiar();
    Vender();
    Vender();
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();

    ASSERT_TRUE(QDir(impresiones).removeRecursively());
    Vender();
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    ASSERT_TRUE(QFile::remove(impresiones));
    ASSERT_TRUE(QDir().mkpath(impresiones));
    Vender();
    Vender();
    EXPECT_EQ(Mensajes(), QStringList{SinMarcasCarpeta(impresiones)});
    EXPECT_EQ(Impresos(), 5);

    ASSERT_TRUE(QDir(impresiones).removeRecursively());
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, DiarioNoEscribible,
                         ::testing::Values(CasoDiario{"al_momento", false}, CasoDiario{"por_la_cola", true}),
                         prueba::PorNombre);

} // namespace
