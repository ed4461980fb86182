#pragma once
// The desk of the advance-sale tests: desk "05", warehouse "01" with the demo
// products (product 4 "PASE LIBRE" at 60.00 subject to detraction, 17 "HOT DOG" at
// 7.50 bearing service), service 10 %, IGV 18 %, rate 3.742, the demo header
// lines, printer 1 writing its raw jobs into the test's spool folder, the ticket's
// clock fixed; and invoices built through the invoice tab's own functions.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

#include "advance_sales/invoicing/factura_anticipo.h"
#include "core/estado.h"
#include "sales/full/ticket_full.h"
#include "support/venta_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/impresora_prueba.h"
#include "support/servidor_prueba.h"

namespace prueba {

// The back office's parameters of the demo: IGV 18, detraction 12 % above 700.00.
inline const QString kParametrosDetraccion = QStringLiteral(
    "INSERT INTO parametro (cCodParam, vDscParam, nmonto1, vtexto1) VALUES"
    " ('IGV', 'IGV', 18, NULL), ('DETRP', 'DETRACCION', 12, NULL), ('DETRS', 'MINIMO', 700, NULL),"
    " ('CTABN', 'CUENTA', NULL, '00-068-123456');"
    " INSERT INTO TipoCredito (cCodTipoCredito, vDscTipoCredito) VALUES ('01', 'CONTADO'), ('02', 'CREDITO 15 DIAS')");

inline void CajaAnticipo()
{
    teskpos::EstadoPrograma& e = teskpos::Estado();
    e.psUsuario = QStringLiteral("cajero01");
    e.psCaja = QStringLiteral("05");
    TurnoAbierto(QStringLiteral("01"));
    e.psAlmacen = QStringLiteral("01");
    e.psPorcServ = QStringLiteral("10");
    e.pnIGV = 0.18;
    e.pnTipoCambio = 3.742;
    e.psSerieImpresora1 = QStringLiteral("FFCF123456");
    e.pnFlagCortaPapel = 1;
    teskpos::EstablecerRelojTicketFull([] { return QDateTime(QDate(2026, 12, 10), QTime(14, 5, 33)); },
                                       QLocale(QLocale::Spanish, QLocale::Peru));
}

// The demo products plus the detraction and service flags of the tests; no
// document counter yet (the desk's first factura and boleta).
inline void ProductosAnticipo(const CarpetaPrograma& carpeta)
{
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Config_Documento"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET cFlagDetracc = 1 WHERE cProdCode = 4"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Producto SET cFlagServicio = 1 WHERE cProdCode = 17"));
}

// An invoice of desk "05"'s customer (card 00000002 of site 1) with its lines
// entered as the grid enters them (the product code, then the quantity, then a
// percentage and its sign when given), and its totals.
struct LineaPrueba {
    int codigo;
    int cantidad;
    double porcentaje = 0; // above 0 a surcharge, below 0 a discount
};
inline teskpos::FacturaAnticipo FacturaDePrueba(int indiceTipo, int indiceMoneda, const std::vector<LineaPrueba>& lineas)
{
    using namespace teskpos;
    FacturaAnticipo f;
    f.txtTarjeta = QStringLiteral("00000002");
    f.txtNombres = QStringLiteral("TORRES VEGA CARLOS");
    f.txtLocal = QStringLiteral("1");
    f.dcbLocal = QStringLiteral("1");
    f.dcbLocalTexto = QStringLiteral("Sur");
    f.cboTipoDocumento = indiceTipo;
    f.cboMoneda = indiceMoneda;
    f.txtRUC = indiceTipo == kIndiceFADE ? QStringLiteral("20601234567") : QString();
    f.dcbTipoCredito = QStringLiteral("02");
    f.dcbTipoCreditoTexto = QStringLiteral("CREDITO 15 DIAS");
    f.DTPFechaEmision = QDate(2026, 12, 10);
    f.gfax.Redimensionar(0);
    for (const LineaPrueba& l : lineas) {
        const int fila = AgregarFilaNueva(f.gfax);
        const auto celda = [&](int columna, const QString& texto) {
            const ResultadoCelda r = ValidarCeldaFactura(f, fila, columna, texto);
            EXPECT_TRUE(r.bAceptada) << columna << " " << texto.toStdString();
            if (r.bAceptada)
                f.gfax.Escribir(fila, columna, r.texto);
            CalculaTotales(f);
        };
        celda(kColCodigo, QString::number(l.codigo));
        celda(kColCantidad, QString::number(l.cantidad));
        if (l.porcentaje != 0) {
            celda(kColSigno, l.porcentaje > 0 ? QStringLiteral("+") : QStringLiteral("-"));
            celda(kColPorcentaje, QString::number(std::abs(l.porcentaje)));
        }
        SalirDeFilaFactura(f, fila);
    }
    return f;
}

// A connection of the test to a server database, and its statements.
class ServidorDePrueba {
public:
    void Abrir(const QString& base)
    {
        nombre = base;
        bd = ConectarPg(base);
    }
    void Ejecutar(const QString& sql)
    {
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // The rows of a query, each its columns joined by "|".
    QStringList Filas(const QString& sql)
    {
        QStringList filas;
        QSqlQuery q(bd);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList columnas;
            for (int i = 0; i < q.record().count(); ++i)
                columnas << q.value(i).toString();
            filas << columnas.join(QLatin1Char('|'));
        }
        return filas;
    }
    QString Valor(const QString& sql)
    {
        const QStringList f = Filas(sql);
        return f.isEmpty() ? QString() : f.first();
    }

    QString nombre;
    QSqlDatabase bd;
};

} // namespace prueba
