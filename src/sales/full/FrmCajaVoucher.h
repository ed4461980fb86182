#pragma once
// "Caja Voucher": splits the amount of a VOUCHER sale, a PADV advance payment or
// a liquidation over card vouchers and cash (the work: voucher.h). The full
// sales screen opens it modal:
//
//     FrmCajaVoucher::Mostrar(venta, this);
//     if (Estado().pbPagoConfirmado) ...   // the split was accepted
//
// Aceptar hands the split to the screen (EntregarVoucher: its cash and change,
// piEmitevoucher 1, the card payments) and confirms the payment step; Cancelar
// releases the screen's card payments and leaves the step unconfirmed; the close
// box leaves everything as it was, unconfirmed.
//
// Keys: F1 the card list, F2 the amount of the current payment, F5 "&Aceptar",
// Escape moves to "&Cancelar" (it does not cancel). Enter or a double click on a
// card adds it; Delete in the payments removes one.
#include <QDialog>

#include "sales/full/voucher.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace teskpos {

class FrmCajaVoucher final : public QDialog {
    Q_OBJECT
public:
    FrmCajaVoucher(VentaFull& venta, QWidget* parent = nullptr);
    ~FrmCajaVoucher() override;
    FrmCajaVoucher(const FrmCajaVoucher&) = delete;
    FrmCajaVoucher& operator=(const FrmCajaVoucher&) = delete;

    // Opens the dialog modal on the screen's operation.
    static void Mostrar(VentaFull& venta, QWidget* parent = nullptr);

    const SplitVoucher& Split() const { return split_; }

    void cmdAceptar_Click();
    void cmdCancelar_Click();
    // Adds the card of the card list's current row.
    void AgregarTarjetaActual();
    // Removes the payment of the payment grid's current row.
    void QuitarTarjetaActual();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void CargarTarjetas();
    void MostrarSplit();
    void EditarMonto(int fila, const QString& texto);
    // The amount of the current payment into editing (F2).
    void EditarPagoActual();
    bool SalirEfectivo();

    VentaFull& venta_;
    SplitVoucher split_;
    bool bMostrando_ = false;
    QString efectivoAlEntrar_;

    QLineEdit* txtSoles_ = nullptr;
    QLineEdit* txtDolares_ = nullptr;
    QLineEdit* txtEfectivoSoles_ = nullptr;
    QLineEdit* txtVueltoSoles_ = nullptr;
    QTableWidget* grdTar_ = nullptr;
    QTableWidget* grdPagTar_ = nullptr;
    QPushButton* cmdAceptar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
};

} // namespace teskpos
