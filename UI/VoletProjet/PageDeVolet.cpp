#include "PageDeVolet.h"

#include "UI/Cadres/Chargement.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Theme.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// Le pied : ses éléments centrés, un filet de bordure au-dessus.
class PiedDePage final : public QWidget {
public:
    explicit PiedDePage(QWidget* contenu, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("piedDeVolet"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(20, 12, 20, 14);
        l->setSpacing(8);
        l->addWidget(contenu, 0, Qt::AlignHCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, 0, width(), 1), Theme::couleur(&Palette::bordure, this));
    }
};

}  // namespace

PageDeVolet::PageDeVolet(QString titre, std::optional<QString> aide, std::function<void()> retour,
                         std::function<void()> fermer, QWidget* pied, QWidget* parent)
    : QWidget(parent), fermer_(fermer) {
    setFocusPolicy(Qt::StrongFocus);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    entete_ = new EnteteDeFeuille(std::move(titre), std::nullopt, std::move(retour), std::move(fermer), 0.0, true,
                                  nullptr, this);
    l->addWidget(entete_);
    definirAide(aide);

    defilement_ = new QScrollArea(this);
    defilement_->setWidgetResizable(true);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->viewport()->setAutoFillBackground(false);
    Theme::poserFilDeDefilement(defilement_->verticalScrollBar());
    auto* interieur = new QWidget;
    interieur->setAutoFillBackground(false);
    colonne_ = new QVBoxLayout(interieur);
    colonne_->setContentsMargins(20, 0, 20, 24);
    colonne_->setSpacing(14);
    colonne_->setAlignment(Qt::AlignTop);
    defilement_->setWidget(interieur);
    // setWidget remet un fond plein : le volet donne le sien.
    interieur->setAutoFillBackground(false);
    l->addWidget(defilement_, 1);

    if (pied) {
        pied_ = new PiedDePage(pied, this);
        l->addWidget(pied_);
    }
}

void PageDeVolet::ajouter(QWidget* w) {
    colonne_->addWidget(w);
}

void PageDeVolet::definirAide(const std::optional<QString>& aide) {
    entete_->setToolTip(aide && !aide->isEmpty() ? *aide : QString());
}

void PageDeVolet::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && fermer_) {
        fermer_();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

QWidget* PagesDeVolet::selonLEtat(const Chargement<bool>& etat, int cartes, std::function<QCoro::Task<>()> reessayer,
                                  const std::function<QWidget*()>& pret) {
    if (etat.estEnCours()) {
        auto* fantome = new FantomeCartes(cartes, 2);
        new BalayageSquelette(fantome);
        return fantome;
    }
    if (const QString* m = etat.message())
        return new EcranEchec(*m, std::move(reessayer));
    return pret();
}
