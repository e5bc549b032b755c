#include "AccordIAView.h"

#include "Core/Session/Session.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

// ---- EtiquetteDeSignal ----

namespace {
constexpr double margeH = 6, margeV = 1, ecart = 3, cotePicto = 11;

QFont policeDeSignal() {
    return Typographie::texte(11, QFont::DemiBold);
}
}  // namespace

EtiquetteDeSignal::EtiquetteDeSignal(QString texte, std::optional<Picto> picto, Role teinte, QWidget* parent)
    : QWidget(parent), texte_(std::move(texte)), picto_(picto), teinte_(teinte) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(texte_);
}

QSize EtiquetteDeSignal::sizeHint() const {
    const QFontMetricsF m(policeDeSignal());
    const double largeur = 2 * margeH + (picto_ ? cotePicto + ecart : 0) + m.horizontalAdvance(texte_);
    const double hauteur = 2 * margeV + std::max(cotePicto, m.height());
    return {int(std::ceil(largeur)) + 2, int(std::ceil(hauteur)) + 2};
}

void EtiquetteDeSignal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor teinte = Theme::couleur(teinte_, this);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::avecOpacite(teinte, 0.45), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    double x = 1 + margeH;
    if (picto_) {
        PictoVue::dessiner(p, *picto_, QPointF(x, (height() - cotePicto) / 2), cotePicto, teinte);
        x += cotePicto + ecart;
    }
    p.setFont(policeDeSignal());
    p.setPen(teinte);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, texte_);
}

// ---- RangeeDePrestataire ----

namespace {
// Sans enfants pour le lecteur d'écran : la rangée se lit d'un seul tenant.
class RangeeAccessible final : public QAccessibleWidget {
public:
    explicit RangeeAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ListItem) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* fabriqueDeRangees(const QString& classe, QObject* objet) {
    if (classe == QLatin1String(RangeeDePrestataire::staticMetaObject.className()) && objet && objet->isWidgetType())
        return new RangeeAccessible(static_cast<QWidget*>(objet));
    return nullptr;
}
}  // namespace

RangeeDePrestataire::RangeeDePrestataire(QWidget* parent) : QWidget(parent) {
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDeRangees);
        return true;
    }();
    Q_UNUSED(installee);
}

// ---- ListeDesPrestataires ----

ListeDesPrestataires::ListeDesPrestataires(QList<PrestataireIA> tiers, QWidget* parent) : QWidget(parent) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    if (tiers.isEmpty()) {
        hide();
        return;
    }
    auto* carte = new Carte(std::nullopt, false, this);
    carte->contenu()->setSpacing(0);
    // Les rangées (et leurs séparateurs) prennent toute la largeur de la carte.
    carte->contenu()->setAlignment(Qt::AlignTop);
    pile->addWidget(carte);
    for (qsizetype i = 0; i < tiers.size(); ++i) {
        const PrestataireIA& t = tiers[i];
        if (i > 0)
            carte->contenu()->addWidget(new Separateur(carte));
        auto* rangee = new RangeeDePrestataire(carte);
        auto* colonne = new QVBoxLayout(rangee);
        colonne->setContentsMargins(14, 12, 14, 12);
        colonne->setSpacing(3);
        auto* tete = new LigneAdaptative(8, 4, rangee);
        auto* nom = new Texte(t.nom, Typographie::texte(15, QFont::DemiBold), &Palette::encre, tete);
        tete->ajouter(nom);
        QStringList textes{t.nom};
        if (t.horsUE) {
            tete->ajouter(
                new EtiquetteDeSignal(QStringLiteral("Hors UE"), Picto::nuage, &Palette::avertissementEncre, tete));
            textes << QStringLiteral("Hors UE");
        }
        if (t.nouveau) {
            tete->ajouter(new EtiquetteDeSignal(QStringLiteral("Nouveau"), std::nullopt, &Palette::lien, tete));
            textes << QStringLiteral("Nouveau");
        }
        colonne->addWidget(tete);
        if (!t.role.isEmpty()) {
            auto* role = new Texte(t.role, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, rangee);
            role->setWordWrap(true);
            role->definirInterligne(2);
            role->setObjectName(QStringLiteral("role"));
            colonne->addWidget(role);
            textes << t.role;
        }
        if (!t.lieu.isEmpty()) {
            auto* lieu = new Texte(t.lieu, Typographie::texte(13, QFont::Normal),
                                   t.horsUE ? &Palette::avertissementEncre : &Palette::encreAttenuee, rangee);
            lieu->setWordWrap(true);
            lieu->setObjectName(QStringLiteral("lieu"));
            colonne->addWidget(lieu);
            textes << t.lieu;
        }
        rangee->setAccessibleName(textes.join(QStringLiteral(", ")));
        carte->contenu()->addWidget(rangee);
        rangees_ << rangee;
    }
}

// ---- LienVersLaPolitique ----

LienVersLaPolitique::LienVersLaPolitique(QUrl url, bool centre, std::function<void(const QUrl&)> ouvrir,
                                         QWidget* parent)
    : QWidget(parent) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    lien_ = new Lien(QStringLiteral("Lire la politique de confidentialité"), Picto::lienExterne, this);
    lien_->setAccessibleName(lien_->text());
    rangee->addWidget(lien_, 0, centre ? Qt::AlignHCenter : Qt::AlignLeft);
    connect(lien_, &QAbstractButton::clicked, this, [url, ouvrir = std::move(ouvrir)] {
        if (ouvrir)
            ouvrir(url);
    });
}

// ---- AccordIAView ----

AccordIAView::AccordIAView(Session& session, std::function<void(const QUrl&)> ouvrir, QWidget* parent)
    : QWidget(parent), session_(session), modele_(AccordIAModele::pour(session)), ouvrir_(std::move(ouvrir)) {
    setObjectName(QStringLiteral("accordIA"));
    if (!ouvrir_) {
        liens_ = new PolitiqueDeLiens({}, this);
        ouvrir_ = [liens = liens_](const QUrl& url) { liens->suivre(url.toString(QUrl::FullyEncoded)); };
    }
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    construire();
    connect(&modele_, &AccordIAModele::changement, this, &AccordIAView::suivre);
}

void AccordIAView::construire() {
    const VueAccordIA& vue = modele_.vue();
    construite_ = vue;
    if (ecran_) {
        layout()->removeWidget(ecran_);
        ecran_->deleteLater();
    }
    prestataires_ = nullptr;
    politique_ = nullptr;
    ecran_ = new EcranDEntree(vue.titre.isEmpty() ? std::nullopt : std::optional(vue.titre),
                              vue.intro.isEmpty() ? std::nullopt : std::optional(vue.intro), nullptr, this);
    layout()->addWidget(ecran_);
    setAccessibleName(vue.titre.isEmpty() ? QStringLiteral("Accord aux fournisseurs d'IA") : vue.titre);
    if (!vue.tiers.isEmpty()) {
        prestataires_ = new ListeDesPrestataires(vue.tiers);
        ecran_->ajouter(prestataires_);
    }
    for (const QString& note : vue.notes)
        ecran_->ajouter(NoteDePied::creer(note));
    if (const auto url = vue.politique()) {
        politique_ = new LienVersLaPolitique(*url, true, ouvrir_);
        ecran_->ajouter(politique_);
    }
    message_ = new MessageErreur(QString());
    ecran_->ajouter(message_);
    bouton_ = new BoutonPrincipal(vue.indisponible ? QStringLiteral("Réessayer") : QStringLiteral("J'accepte"),
                                  std::nullopt, 52);
    bouton_->setAccessibleName(bouton_->text());
    AccordIAModele* modele = &modele_;
    connect(bouton_, &QAbstractButton::clicked, this, [modele] { [[maybe_unused]] auto t = modele->agir(); });
    ecran_->ajouter(bouton_);
    sortie_ = lienDeDeconnexion(session_);
    ecran_->ajouter(sortie_);
    setFocusProxy(bouton_);
    suivre();
}

void AccordIAView::suivre() {
    if (!(modele_.vue() == construite_)) {
        construire();
        return;
    }
    const auto& erreur = modele_.erreur();
    message_->texte()->setText(erreur.value_or(QString()));
    message_->setVisible(erreur.has_value());
    bouton_->definirEnCours(modele_.enCours());
}
