#pragma once
// The "Liquidacion" tab of the advance-sale window (tab 3) as one widget: its
// controls named as the window names them, and its handlers. The work is done by
// liquidacion.h (the lists, totals and checks) and registro_liquidacion.h (the
// recording); the widget shows a Liquidacion and writes what the cashier types or
// picks back into it.
//
//   cboTipoDocumento3 ("Tipo Doc:")
//   left:   txtTXL_0 ("FADE/BADE:"), cmdTXL_0 ("..."), CmdDel_0 ("-"), lvwTX_0,
//           txtTotalPA, txtTotalPagos, txtSaldoFB
//   right:  lvwTX_1 ("N/C:"), txtTotalNC
//   amounts txtSolesLQ ("S/."), txtDolaresLQ ("U$")
//           cmdGrabaLiq ("&Grabar"), Command1 ("&Salir")
// Never shown: txtTXL_1, cmdTXL_1, CmdDel_1, CmdAdd_0 and CmdAdd_1 ("+"), the cash
// frame (txtEfectivoSolesLQ, txtVueltoSolesLQ, txtEfectivoDolaresLQ,
// txtVueltoDolaresLQ).
//
// With the customer still owing part of the document, "&Grabar" hands the
// document to the payments tab (tab 1) through the hand-over registered below;
// a payment recorded there reloads this tab (RecargarLiquidacion) while it holds
// a document code.
#include <QWidget>
#include <functional>
#include <optional>

#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace teskpos {

class frmCajaFacturacionPagos;
enum class EtapaCargaVentaFutura;

// The document the liquidation picker chose: its sale code and its series,
// number and currency ("SOLES" or "DOLARES").
struct EleccionLiquidacion {
    QString cCodVta;
    QString vSerie;
    QString vNumero;
    QString vMoneda;
};
// Opens the picker of documents to liquidate for a kind ("01", "02"); the chosen
// document, or std::nullopt. An empty function: "..." says it is not available.
using SelectorDocumentoLQ = std::function<std::optional<EleccionLiquidacion>(const QString& sTipoDoc, QWidget* padre)>;
void EstablecerSelectorDocumentoLQ(SelectorDocumentoLQ selector);

// Loads the payments tab of `ventana` with a document still owed (kind "01" or
// "02", series, number, currency), in soles, the focus on its form of payment.
using TraspasoPagoLiquidacion = std::function<void(frmCajaFacturacionPagos& ventana, const QString& sTipoDoc,
                                                   const QString& sSerie, const QString& sNumero,
                                                   const QString& sMoneda)>;
void EstablecerTraspasoPagoLiquidacion(TraspasoPagoLiquidacion traspaso);

class PestanaLiquidacion final : public QWidget {
    Q_OBJECT
public:
    explicit PestanaLiquidacion(frmCajaFacturacionPagos& ventana, QWidget* parent = nullptr);
    PestanaLiquidacion(const PestanaLiquidacion&) = delete;
    PestanaLiquidacion& operator=(const PestanaLiquidacion&) = delete;

    Liquidacion& Datos() { return liq_; }
    const Liquidacion& Datos() const { return liq_; }

    // The window's load: the lists' columns first, the type list with the lists;
    // at the end the payments tab learns to reload this tab.
    void Cargar(EtapaCargaVentaFutura etapa);
    void ConfigurarListaTX();
    void LlenarCombos();

    // What the picker does with the chosen document: both lists emptied, its code
    // into txtTXL(0), vSerie, vNumero, vMoneda set, then CmdAdd_Click(0).
    void CargarDocumento(const EleccionLiquidacion& documento);
    // The code of the document in the tab (txtTXL(0)), and its reload after a
    // payment on account.
    QString CodigoDocumento() const;
    void RecargarLiquidacion();

    // The handlers (the controls call them; tests may too).
    void cboTipoDocumento3_Click();
    void cmdTXL_Click(int Index);
    void CmdAdd_Click(int Index);
    void CmdDel_Click(int Index);
    void cmdGrabaLiq_Click();
    void Command1_Click();

    // What the last recording came to.
    const ResultadoLiquidacion& UltimaLiquidacion() const { return ultima_; }

private:
    void Mostrar();
    void MostrarLista(int Index);
    void LeerPantalla();

    frmCajaFacturacionPagos& ventana_;
    Liquidacion liq_;
    ResultadoLiquidacion ultima_;
    bool bMostrando_ = false;

    QComboBox* cboTipoDocumento3_ = nullptr;
    QLineEdit* txtTXL_[2] = {};
    QPushButton* cmdTXL_[2] = {};
    QPushButton* CmdDel_[2] = {};
    QPushButton* CmdAdd_[2] = {};
    QTreeWidget* lvwTX_[2] = {};
    QLineEdit* txtTotalPA_ = nullptr;
    QLineEdit* txtTotalPagos_ = nullptr;
    QLineEdit* txtSaldoFB_ = nullptr;
    QLineEdit* txtTotalNC_ = nullptr;
    QLineEdit* txtSolesLQ_ = nullptr;
    QLineEdit* txtDolaresLQ_ = nullptr;
    QLineEdit* txtEfectivoSolesLQ_ = nullptr;
    QLineEdit* txtVueltoSolesLQ_ = nullptr;
    QLineEdit* txtEfectivoDolaresLQ_ = nullptr;
    QLineEdit* txtVueltoDolaresLQ_ = nullptr;
    QPushButton* cmdGrabaLiq_ = nullptr;
    QPushButton* Command1_ = nullptr;
};

// The tab of an open window (nullptr while the tab is not registered).
PestanaLiquidacion* PestanaLiquidacionDe(frmCajaFacturacionPagos& ventana);

// Makes the advance-sale window show this tab, and registers the work owed of the
// back office's liquidation mark.
void RegistrarLiquidaciones();

} // namespace teskpos
