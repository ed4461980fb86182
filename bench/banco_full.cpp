// The full sales screen's boleta of five lines, recorded through the program's own
// code (RegistrarOperacionFull, as AC/TC calls it, the ticket through the print
// queue, with what the window's thread does once the printer took it), beside two
// floors measured in the same run on a copy of the same file:
//  - the same statements replayed: the reads and writes the recording does inside
//    its transaction, prepared once and run by a bare SQLite transaction;
//  - a one-row commit: one INSERT in its own transaction.
// Each is timed after the same pause, so that both start from the same idle machine.
#include "banco_full.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/estado.h"
#include "core/numeracion_documentos.h"
#include "sales/full/registro_full.h"
#include "sales/full/venta_full.h"

namespace teskpos_banco {

using namespace teskpos;

namespace {

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

double Mediana(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double P95(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.95))];
}

// The operation the cashier keyed: five lines of the demo's products, the cash
// proposed by the screen.
VentaFull Boleta()
{
    VentaFull v;
    v.iTipoVenta = kTipoEfectivo;
    struct Linea {
        qint64 codigo;
        const char* descripcion;
        int cantidad;
        double precio;
        bool servicio;
    };
    const Linea lineas[5] = {{1, "ENT ADULTO", 2, 25, false},
                             {2, "ENT NINO", 3, 15, false},
                             {5, "1 FICHA", 10, 2, false},
                             {3, "ENT MAYOR", 1, 12, false},
                             {4, "PASE LIBRE", 1, 60, false}};
    for (const Linea& l : lineas) {
        const int f = v.gfax.AgregarFila();
        v.gfax.Escribir(f, kColItem, QString::number(f + 1));
        v.gfax.Escribir(f, kColCodigo, (QStringLiteral("000000") + QString::number(l.codigo)).right(6));
        v.gfax.Escribir(f, kColDescripcion, QString::fromLatin1(l.descripcion));
        v.gfax.Escribir(f, kColCantidad, Monto(l.cantidad));
        v.gfax.Escribir(f, kColPrecio, Monto(l.precio));
        v.gfax.Escribir(f, kColSigno, QStringLiteral("-"));
        v.gfax.Escribir(f, kColPorcentaje, QStringLiteral("0.00"));
        v.gfax.Escribir(f, kColCanje, QStringLiteral("NO"));
        v.gfax.Escribir(f, kColPuntos, QStringLiteral("0"));
        v.gfax.Escribir(f, kColServicio, l.servicio ? QStringLiteral("SI") : QStringLiteral("NO"));
    }
    CalculaTotales(v);
    return v;
}

void Ejecutar(sqlite3* bd, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(bd, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
    }
}

// The statements of the recording of a boleta of five lines, prepared once.
class Repeticion {
public:
    Repeticion(const QString& ruta, const QString& sincronia)
    {
        sqlite3_open(QFile::encodeName(ruta).constData(), &bd_);
        Ejecutar(bd_, "PRAGMA journal_mode=WAL");
        Ejecutar(bd_, "PRAGMA foreign_keys=OFF");
        Ejecutar(bd_, (QStringLiteral("PRAGMA synchronous=") + sincronia).toLatin1().constData());
        Ejecutar(bd_, "CREATE TABLE IF NOT EXISTS BancoUnaFila (n INTEGER)");
        const char* textos[] = {
            // 0 the operation code, 1-3 the numbering, 4 a line, 5 the money row,
            // 6-7 the print correlative, 8 the ticket owed, 9 the one-row commit.
            "SELECT MAX(cOperCode) AS maximo FROM Operacion",
            "SELECT  * FROM Config_Documento WHERE cTipoDoc=?",
            "SELECT MAX(cDocCodigo) AS maximo FROM Operacion WHERE cDocTipo = ?",
            "UPDATE Config_Documento  SET cSerieDoc=?, nDocCodigo=?, cOperCode=?, cUserDesc=?  WHERE cTipodoc=?",
            " INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
            " nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nDscto, nServicio, cDocCodigo, cRuc, cDocSerie, "
            "cDocTipo, cEmisor, cOpercodeanula, idLocal,cSupervisor) "
            " VALUES (?, 'cajero', '', '01', ?, ?, ?, 0, ?, 1, '001', '01', 0, 0, ?, '', '001', '02', '', 0, NULL,'')",
            " INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cProdCode, nProdCant, nProdPrecUnit,"
            " nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi,nmontosoles, nVueltoDolares, cDocCodigo, cRuc, "
            "cDocSerie, cDocTipo,cEmisor, cOpercodeAnula, IdLocal) "
            " VALUES (?, 'cajero', '', 0, 1, 0, 0, ?, 1, '001', '01', ?, 0, ?, '', '001', '02', '', 0, NULL)",
            "SELECT idct + 1 as cod, maxid FROM _tmp1 WHERE prn=?",
            "UPDATE _tmp1 set idct=? WHERE prn=?",
            "INSERT OR REPLACE INTO TicketPendiente (cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo, dOperFech)"
            " VALUES ('V', ?, '02', '001', ?, ?)",
            "INSERT INTO BancoUnaFila (n) VALUES (?)",
        };
        for (const char* t : textos) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(bd_, t, -1, &s, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(bd_));
            s_.push_back(s);
        }
    }
    ~Repeticion()
    {
        for (sqlite3_stmt* s : s_)
            sqlite3_finalize(s);
        sqlite3_close(bd_);
    }
    Repeticion(const Repeticion&) = delete;
    Repeticion& operator=(const Repeticion&) = delete;

    void Grabar(const VentaFull& v)
    {
        const QByteArray fecha = QStringLiteral("2026-12-10 14:05:33").toLatin1();
        Ejecutar(bd_, "BEGIN");
        const qint64 codigo = Entero(0) + 1;
        Texto(1, 1, "02");
        Paso(1);
        Texto(2, 1, "02");
        const qint64 numero = Entero(2) + 1;
        Texto(3, 1, "001");
        sqlite3_bind_int64(s_[3], 2, numero);
        sqlite3_bind_int64(s_[3], 3, codigo);
        Texto(3, 4, "cajero");
        Texto(3, 5, "02");
        Paso(3);
        for (int f = 0; f < v.gfax.Filas(); ++f) {
            sqlite3_bind_int64(s_[4], 1, codigo);
            sqlite3_bind_int64(s_[4], 2, v.gfax.Texto(f, kColCodigo).toLongLong());
            sqlite3_bind_double(s_[4], 3, NumeroCelda(v.gfax.Texto(f, kColCantidad)));
            sqlite3_bind_double(s_[4], 4, NumeroCelda(v.gfax.Texto(f, kColPrecio)));
            sqlite3_bind_text(s_[4], 5, fecha.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s_[4], 6, numero);
            Paso(4);
        }
        sqlite3_bind_int64(s_[5], 1, codigo);
        sqlite3_bind_text(s_[5], 2, fecha.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(s_[5], 3, NumeroCelda(v.txtSoles));
        sqlite3_bind_int64(s_[5], 4, numero);
        Paso(5);
        sqlite3_bind_int64(s_[6], 1, 1);
        const qint64 correlativo = Entero(6);
        sqlite3_bind_int64(s_[7], 1, correlativo);
        sqlite3_bind_int64(s_[7], 2, 1);
        Paso(7);
        sqlite3_bind_int64(s_[8], 1, codigo);
        sqlite3_bind_int64(s_[8], 2, numero);
        sqlite3_bind_text(s_[8], 3, fecha.constData(), -1, SQLITE_TRANSIENT);
        Paso(8);
        Ejecutar(bd_, "COMMIT");
    }

    void UnaFila(int i)
    {
        Ejecutar(bd_, "BEGIN");
        sqlite3_bind_int64(s_[9], 1, i);
        Paso(9);
        Ejecutar(bd_, "COMMIT");
    }

private:
    void Texto(int i, int n, const char* texto) { sqlite3_bind_text(s_[i], n, texto, -1, SQLITE_STATIC); }
    void Paso(int i)
    {
        while (sqlite3_step(s_[i]) == SQLITE_ROW) {
        }
        sqlite3_reset(s_[i]);
        sqlite3_clear_bindings(s_[i]);
    }
    qint64 Entero(int i)
    {
        qint64 v = 0;
        if (sqlite3_step(s_[i]) == SQLITE_ROW)
            v = sqlite3_column_int64(s_[i], 0);
        sqlite3_reset(s_[i]);
        sqlite3_clear_bindings(s_[i]);
        return v;
    }

    sqlite3* bd_ = nullptr;
    std::vector<sqlite3_stmt*> s_;
};

QString SincroniaDelPrograma()
{
    QSqlQuery q(CnnLocal().Bd());
    if (q.exec(QStringLiteral("PRAGMA synchronous")) && q.next())
        return q.value(0).toString();
    return QStringLiteral("2");
}

} // namespace

void BoletaFull(const char* nombre, const QString& copia, int n)
{
    Repeticion repeticion(copia, SincroniaDelPrograma());
    std::vector<double> programa;
    std::vector<double> repetida;
    std::vector<double> unaFila;
    int fallidas = 0;
    for (int i = 0; i < n + 5; ++i) {
        // The cashier keys the operation: the screen reads the back office's
        // highest numbers meanwhile, as it does from Inicio.
        PrepararVentaFull(Estado().psCaja);
        VentaFull v = Boleta();
        QThread::msleep(15);
        QElapsedTimer t;
        t.start();
        const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
        double ms = Ms(t);
        // What the window's thread does once the printer took the ticket.
        EsperarColaVacia();
        t.restart();
        EntregarResultadosImpresion();
        ms += Ms(t);
        if (!r.bGrabada || r.impresion == ImpresionTicketFull::Fallido || r.impresion == ImpresionTicketFull::SinImprimir)
            ++fallidas;
        const VentaFull otra = Boleta();
        QThread::msleep(15);
        t.restart();
        repeticion.Grabar(otra);
        const double msRepetida = Ms(t);
        QThread::msleep(15);
        t.restart();
        repeticion.UnaFila(i);
        const double msFila = Ms(t);
        if (i >= 5) { // the first ones warm the caches
            programa.push_back(ms);
            repetida.push_back(msRepetida);
            unaFila.push_back(msFila);
        }
    }
    if (!EsperarImpresiones())
        ++fallidas;
    const double m = Mediana(programa);
    std::printf("%-58s median %8.3f ms   p95 %8.3f ms  replayed median %.3f  ratio %.2f (goal <= 1.50)"
                "  one-row commit %.3f  ratio %.2f%s\n",
                nombre, m, P95(programa), Mediana(repetida), m / Mediana(repetida), Mediana(unaFila),
                m / Mediana(unaFila), fallidas ? "  (SOME OPERATIONS FAILED)" : "");
    std::fflush(stdout);
}

} // namespace teskpos_banco
