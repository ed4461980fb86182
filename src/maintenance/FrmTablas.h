#pragma once
// The card types ("TIPOS DE TARJETA"): a read-only grid of code ("Codigo") and
// description ("Descripción"), with the picture buttons "Nuevo", "Modifica",
// "Consulta" and "Salir" (Esc). A double click or Enter on the grid consults the
// row. A letter or digit typed on the grid opens a search box holding it; Enter
// there makes current the first card type whose description begins with the
// box's text ("El dato no fue encontrado" when none does), and the box goes away.
//
// The main window opens it modal from "Tipo de Tarjeta":  MostrarTablas(this);
#include <QDialog>
#include <vector>

#include "maintenance/tipos_tarjeta.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace teskpos {

class FrmTablas final : public QDialog {
    Q_OBJECT
public:
    explicit FrmTablas(QWidget* parent = nullptr);
    FrmTablas(const FrmTablas&) = delete;
    FrmTablas& operator=(const FrmTablas&) = delete;

    short pnTipoTabla() const { return pnTipoTabla_; }
    QTableWidget* grddatos() const { return grddatos_; }

    void cmdAdicionar_Click();
    void cmdModificar_Click();
    void cmdver_Click();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    void LlenarLista(short tipo);
    void ConfigurarColumnas();
    // "M" and "C": the detail window on the current row.
    void AbrirFila(const QString& modo);
    void Buscar();

    bool cargado_ = false;
    short pnTipoTabla_ = 0;
    std::vector<FilaTipoTarjeta> filas_;
    QLabel* lblTit2_ = nullptr;
    QTableWidget* grddatos_ = nullptr;
    QLineEdit* txtBuscar_ = nullptr;
};

void MostrarTablas(QWidget* parent = nullptr);

} // namespace teskpos
