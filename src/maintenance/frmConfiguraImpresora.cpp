/*
 * Lets the user choose a main and an alternate printer, each with a paper-cut box. On the first
 * show the lists are filled from the installed printers and the stored names, then
 * cboImpresora_Click sets each box to suit its list. That same method runs after a user's choice
 * and after a typed destination, so the rule linking list and box sits in one place. Accepting
 * gathers both pairs into a ConfigImpresoras and closes only if it is stored. Index 0 is the main
 * printer and index 1 the alternate throughout.
 */
#include "maintenance/frmConfiguraImpresora.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/dialogos.h"
#include "core/impresion.h"
#include "core/reglas_ventanas.h"
#include "maintenance/impresoras.h"

namespace teskpos {

frmConfiguraImpresora::frmConfiguraImpresora(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfiguraImpresora"));
    setWindowTitle(QStringLiteral("Configurar Impresora"));
    SinCierrePorEscape(this); // its own buttons or its close box close it
    auto* marco = new QGroupBox(this);
    marco->setObjectName(QStringLiteral("Frame1"));
    // Set on labels and lists one by one; the boxes and buttons keep the dialog's font.
    QFont arial(QStringLiteral("Arial"));
    auto* vertical = new QVBoxLayout(marco);
    const std::array<QString, 2> etiquetas{QStringLiteral("Seleccione la impresora que usará por default:"),
                                           QStringLiteral("Seleccione la impresora alternativa")};
    // The two boxes have names of their own instead of a numbered one, hence the table.
    const std::array<QString, 2> cajas{QStringLiteral("ChkFlagcortaPapel"), QStringLiteral("ChkFlagcortaPapelAlterna")};
    for (int i = 0; i < 2; ++i) {
        auto* etiqueta = new QLabel(etiquetas[static_cast<size_t>(i)], marco);
        etiqueta->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        etiqueta->setFont(arial);
        auto* lista = new QComboBox(marco);
        lista->setObjectName(QStringLiteral("cboImpresora_%1").arg(i));
        lista->setFont(arial);
        auto* caja = new QCheckBox(QStringLiteral("Impresora Corta Papel"), marco);
        caja->setObjectName(cajas[static_cast<size_t>(i)]);
        // One access key each: Alt+R beside the main printer, Alt+U beside the alternate one.
        auto* otraRuta = new QPushButton(i == 0 ? QStringLiteral("Otra &ruta...") : QStringLiteral("Otra r&uta..."), marco);
        otraRuta->setObjectName(QStringLiteral("cmdRuta_%1").arg(i));
        otraRuta->setAutoDefault(false);
        cboImpresora_[static_cast<size_t>(i)] = lista;
        chkFlag_[static_cast<size_t>(i)] = caja;
        vertical->addWidget(etiqueta);
        auto* fila = new QHBoxLayout;
        fila->addWidget(lista, 1);
        fila->addWidget(otraRuta);
        vertical->addLayout(fila);
        vertical->addWidget(caja);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex.
        // Code that changes the selection must therefore call cboImpresora_Click itself, as
        // Form_Load and cmdRuta_Click do.
        connect(lista, &QComboBox::activated, this, [this, i] { cboImpresora_Click(i); });
        connect(otraRuta, &QPushButton::clicked, this, [this, i] { cmdRuta_Click(i); });
    }
    auto* cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    auto* cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    cmdAceptar->setAutoDefault(false);
    cmdSalir->setAutoDefault(false);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmConfiguraImpresora::cmdAceptar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdSalir);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(marco);
    principal->addLayout(botones);
    TamanoVentana(this, QSize(420, 240));
}

void frmConfiguraImpresora::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Only the first show loads; a later one would throw away choices not yet accepted.
    if (cargado_)
        return;
    cargado_ = true;
    Form_Load();
}

void frmConfiguraImpresora::Form_Load()
{
    for (QComboBox* lista : cboImpresora_)
        lista->clear();
    LlenarImpresoras();
    // Must follow LlenarImpresoras: it reads the selection made there and may override the tick
    // restored from the stored flags.
    cboImpresora_Click(0);
    cboImpresora_Click(1);
}

void frmConfiguraImpresora::LlenarImpresoras()
{
    QStringList nombres;
    for (const ImpresoraSistema& imp : ImpresorasInstaladas())
        nombres << imp.nombre;
    // A kept name that is no installed printer (a raw destination: a device, a
    // file, a share) stays on offer, so that "&Aceptar" does not wipe it.
    const ConfigImpresoras actual = ImpresorasActuales();
    for (const QString& guardada : {actual.sImpresora, actual.sImpresoraAlterna})
        if (!guardada.isEmpty() && !nombres.contains(guardada))
            nombres << guardada;
    for (QComboBox* lista : cboImpresora_)
        lista->addItems(nombres);
    // An explicit index is needed because filling an empty list makes Qt select its first entry.
    // When the stored name is not found, findText returns -1, which clears the selection instead
    // of silently proposing that first printer.
    cboImpresora_[0]->setCurrentIndex(cboImpresora_[0]->findText(actual.sImpresora, Qt::MatchExactly));
    cboImpresora_[1]->setCurrentIndex(cboImpresora_[1]->findText(actual.sImpresoraAlterna, Qt::MatchExactly));
    chkFlag_[0]->setChecked(actual.nFlagCortaPapel == 1);
    chkFlag_[1]->setChecked(actual.nFlagCortaPapelALT == 1);
}

void frmConfiguraImpresora::cboImpresora_Click(int Index)
{
    if (Index < 0 || Index > 1)
        return;
    QCheckBox* caja = chkFlag_[static_cast<size_t>(Index)];
    const QComboBox* lista = cboImpresora_[static_cast<size_t>(Index)];
    // With no printer there is nothing to cut, so the box is also unticked and cmdAceptar_Click
    // stores 0 for it.
    if (lista->currentIndex() < 0) {
        caja->setChecked(false);
        caja->setEnabled(false);
    } else if (EsDestinoCrudo(lista->currentText())) {
        // A raw destination prints only raw jobs.
        caja->setChecked(true);
        caja->setEnabled(false);
    } else {
        // Only the lock is lifted; the tick stays as it was, which lets the stored flag survive
        // the call from Form_Load.
        caja->setEnabled(true);
    }
}

void frmConfiguraImpresora::cmdRuta_Click(int Index)
{
    if (Index < 0 || Index > 1)
        return;
    const std::optional<QString> respuesta =
        Dialogos().Entrada(kPreguntaDestinoDirecto, QStringLiteral("Configurar Impresora"));
    // A cancelled prompt and a blank answer both become an empty string and end here without a
    // message.
    const QString ruta = respuesta.value_or(QString()).trimmed();
    if (ruta.isEmpty())
        return;
    if (!DestinoDirectoValido(ruta)) {
        MsgInfo(kMsgDestinoNoValido);
        return;
    }
    // The search before adding keeps a destination typed twice from appearing twice.
    for (QComboBox* lista : cboImpresora_)
        if (lista->findText(ruta, Qt::MatchExactly) < 0)
            lista->addItem(ruta);
    QComboBox* lista = cboImpresora_[static_cast<size_t>(Index)];
    // The loop above made sure that the text is in this list, so findText cannot return -1 here.
    lista->setCurrentIndex(lista->findText(ruta, Qt::MatchExactly));
    cboImpresora_Click(Index);
}

void frmConfiguraImpresora::cmdAceptar_Click()
{
    ConfigImpresoras c;
    // An empty name stands for no choice, the same form that LlenarImpresoras skips when it reads
    // the names back.
    c.sImpresora = cboImpresora_[0]->currentIndex() >= 0 ? cboImpresora_[0]->currentText() : QString();
    c.sImpresoraAlterna = cboImpresora_[1]->currentIndex() >= 0 ? cboImpresora_[1]->currentText() : QString();
    // A disabled box counts too: a raw destination stores 1, since its box is held ticked.
    c.nFlagCortaPapel = chkFlag_[0]->isChecked() ? 1 : 0;
    c.nFlagCortaPapelALT = chkFlag_[1]->isChecked() ? 1 : 0;
    // The window closes only on success, so the choices stay on screen for another try.
    if (GrabarImpresoras(c))
        accept();
}

void MostrarConfiguraImpresora(QWidget* parent)
{
    frmConfiguraImpresora ventana(parent);
    ventana.exec();
}

} // namespace teskpos
