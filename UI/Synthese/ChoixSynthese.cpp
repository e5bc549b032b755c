/*
 * Builds the form where the user picks the model and the sources of a synthesis. The choices live
 * in two bindings received from the caller, not in the rows: a click writes to a binding, its
 * change signal runs suivre, and suivre marks the rows that match. A change made elsewhere through
 * the same bindings therefore shows here too. The bindings are used for as long as the form lives,
 * so they must outlive it. An absent model means the default one.
 */
#include "UI/Synthese/ChoixSynthese.h"

#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Synthese/LigneModele.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// Reaches nested children, but just those that exist at the time of the call, so it comes after
// the row is filled. Presses then land on the row itself and not on its label.
void rendreTransparentAuxClics(QWidget* vue) {
    for (QWidget* w : vue->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Une rangée des sources : la radio ronde, le libellé, sur un fond arrondi.
class LigneSource final : public QAbstractButton {
public:
    LigneSource(QString libelle, QWidget* parent = nullptr) : QAbstractButton(parent) {
        setCheckable(true);
        setText(libelle);
        BoutonNu::habiller(this);
        auto* rangee = new QHBoxLayout(this);
        // The left margin of 37 keeps clear the place where paintEvent draws the radio: 12 of
        // inset, 15 of radio, 10 of gap.
        rangee->setContentsMargins(12 + 15 + 10, 9, 12, 9);
        rangee->addWidget(new Texte(libelle, Typographie::texte(13, QFont::Normal), &Palette::encre, this), 1);
        rendreTransparentAuxClics(this);
    }
    // At least 33 high, the radio's 15 plus the margins of 9 above and below, even if the label is
    // shorter.
    QSize sizeHint() const override { return layout()->sizeHint().expandedTo({0, 15 + 18}); }

protected:
    // Left empty so that a click does not toggle the row. The mark comes from suivre, through the
    // binding, and clicking the chosen row does not clear it.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool choisi = isChecked();
        const QColor lien = Theme::couleur(&Palette::lien, this);
        const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath forme;
        forme.addRoundedRect(cadre, 10, 10);
        if (choisi)
            p.fillPath(forme, Theme::avecOpacite(lien, 0.06));
        p.setPen(QPen(choisi ? lien : Theme::couleur(&Palette::bordure, this), 1));
        p.drawPath(forme);
        // La radio : 15 points, un trait de 1,5, un point de 7 au centre quand choisie.
        const QRectF radio(12, (height() - 15) / 2.0, 15, 15);
        p.setPen(QPen(choisi ? lien : Theme::couleur(&Palette::encreTertiaire, this), 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half of the 1.5 stroke, so the ring stays within its 15 points.
        p.drawEllipse(radio.adjusted(0.75, 0.75, -0.75, -0.75));
        if (choisi) {
            p.setPen(Qt::NoPen);
            p.setBrush(lien);
            p.drawEllipse(QRectF(radio.center() - QPointF(3.5, 3.5), QSizeF(7, 7)));
        }
    }
};

// La liste des modèles : fond `carte`, coins de 18, filet `bordure`.
class CadreDeListe final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        p.fillPath(forme, Theme::couleur(&Palette::carte, this));
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.drawPath(forme);
    }
    void resizeEvent(QResizeEvent*) override {
        // Les rangées restent dans les coins arrondis.
        if (auto* zone = findChild<QScrollArea*>()) {
            // Radius 17, the frame's 18 less the 1 of margin its layout leaves around the list, so
            // both curves run parallel. The mask is recomputed here because it does not follow the
            // size of the area.
            QPainterPath forme;
            forme.addRoundedRect(QRectF(zone->rect()), 17, 17);
            zone->setMask(QRegion(forme.toFillPolygon().toPolygon()));
        }
    }
};

Texte* explication(const QString& texte, QWidget* parent) {
    auto* t = new Texte(texte, Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, parent);
    t->setWordWrap(true);
    // Au plus trois lignes.
    t->setMaximumHeight(QFontMetrics(t->font()).lineSpacing() * 3 + 2);
    return t;
}

}  // namespace

const std::vector<ChoixSynthese::Source>& ChoixSynthese::sourcesOffertes() {
    // The order matters: the constructor creates the rows in this order and suivre pairs them with
    // these entries by index. The first field is the value written to the binding, the second the
    // label shown.
    static const std::vector<Source> s{
        {QStringLiteral("transcription_et_notes"), QStringLiteral("La transcription et vos notes")},
        {QStringLiteral("transcription"), QStringLiteral("La transcription")},
    };
    return s;
}

std::optional<QString> ChoixSynthese::parDefaut(const std::optional<QString>& modeleParDefaut,
                                                const std::optional<Boot>& boot) {
    if (!boot)
        return std::nullopt;
    // The user's default wins over the one in boot. If the id kept is not among the models, the
    // result is empty: with a user default "x" and models "a" and "b", there is no second try with
    // boot->defaultModel.
    const QString id = modeleParDefaut.value_or(boot->defaultModel);
    for (const ChatModel& m : boot->models)
        if (m.id == id)
            return m.name;
    return std::nullopt;
}

ChoixSynthese::ChoixSynthese(Liaison<std::optional<QString>>& modele, Liaison<QString>& sources,
                             std::optional<QString> modeleParDefaut, std::optional<Boot> boot,
                             std::function<void()> personnalisation, QWidget* parent)
    : QWidget(parent), modele_(modele), sources_(sources) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(12);
    pile->addWidget(new SurtitreDeFeuille(QStringLiteral("Modèle"), this));

    // La liste des modèles, 340 points de haut.
    auto* cadre = new CadreDeListe(this);
    cadre->setFixedHeight(340);
    auto* pileCadre = new QVBoxLayout(cadre);
    pileCadre->setContentsMargins(1, 1, 1, 1);
    liste_ = new QScrollArea(cadre);
    liste_->setFrameShape(QFrame::NoFrame);
    liste_->setWidgetResizable(true);
    liste_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    liste_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liste_->setAttribute(Qt::WA_TranslucentBackground);
    liste_->viewport()->setAutoFillBackground(false);
    Theme::poserFilDeDefilement(liste_->verticalScrollBar());
    // Created without a parent, as setWidget gives it to the scroll area. Its layout is installed
    // before that call, as QScrollArea asks; a layout added later would leave the content
    // invisible.
    auto* interieur = new QWidget;
    interieur->setAutoFillBackground(false);
    auto* rangees = new QVBoxLayout(interieur);
    rangees->setContentsMargins(0, 0, 0, 0);
    rangees->setSpacing(0);
    auto* defaut =
        new LigneARadio(QStringLiteral("Modèle par défaut"), parDefaut(modeleParDefaut, boot), false, interieur);
    nomParDefaut_ = defaut->detail();
    // An empty value, not the id of today's default, so the choice keeps following the default if
    // that changes.
    connect(defaut, &QAbstractButton::clicked, this, [this] { choisir(std::nullopt); });
    ligneParDefaut_ = defaut;
    rangees->addWidget(defaut);
    // Without boot the list holds just the default row, and its detail is empty too.
    if (boot)
        for (const ChatModel& m : boot->models) {
            rangees->addWidget(new Separateur(interieur));
            // Copied for the lambda: m refers to the constructor's own boot, which is gone by the
            // time of a click.
            const QString id = m.id;
            auto* ligne = new LigneModele(
                m, false, false, [this, id] { choisir(id); }, interieur);
            lignes_.push_back(ligne);
            rangees->addWidget(ligne);
        }
    // Takes up the spare height when the rows do not fill the list, so they stay packed at the
    // top.
    rangees->addStretch(1);
    liste_->setWidget(interieur);
    pileCadre->addWidget(liste_);
    pile->addWidget(cadre);

    auto* titreSources = new SurtitreDeFeuille(QStringLiteral("Rédiger à partir de"), this);
    titreSources->setContentsMargins(0, 4, 0, 0);
    pile->addWidget(titreSources);
    auto* pileSources = new QVBoxLayout;
    pileSources->setSpacing(6);
    // The lambdas below copy this pointer; it designates the caller's binding, so a click writes
    // straight to it.
    Liaison<QString>* ls = &sources_;
    for (const Source& s : sourcesOffertes()) {
        auto* ligne = new LigneSource(s.libelle, this);
        const QString valeur = s.valeur;
        connect(ligne, &QAbstractButton::clicked, this, [ls, valeur] { ls->definir(valeur); });
        // Added in the order of sourcesOffertes, which suivre relies on.
        lignesSources_.push_back(ligne);
        pileSources->addWidget(ligne);
    }
    pile->addLayout(pileSources);
    pile->addWidget(explication(
        QStringLiteral("Le modèle et les sources sont retenus pour vos prochaines synthèses, sur tous vos appareils."),
        this));

    // An empty function leaves out the whole section: title, card and explanation.
    if (personnalisation) {
        auto* titreConsigne = new SurtitreDeFeuille(QStringLiteral("Consigne"), this);
        titreConsigne->setContentsMargins(0, 4, 0, 0);
        pile->addWidget(titreConsigne);
        auto* carte = new Carte(0, false, this);
        auto* entree = new LigneNavigation(Picto::crayon, QStringLiteral("Personnaliser la synthèse"), std::nullopt,
                                           false, true, personnalisation, carte);
        personnaliser_ = entree;
        carte->contenu()->addWidget(entree);
        pile->addWidget(carte);
        pile->addWidget(explication(
            QStringLiteral("La consigne qui guide la rédaction de vos synthèses. La vôtre remplace celle de Quorel."),
            this));
    }

    connect(&modele_, &LiaisonBase::change, this, &ChoixSynthese::suivre);
    connect(&sources_, &LiaisonBase::change, this, &ChoixSynthese::suivre);
    // The rows were built without a mark; this first call aligns them with the values the bindings
    // already hold.
    suivre();
}

void ChoixSynthese::choisir(const std::optional<QString>& id) {
    // Choosing the current model again writes nothing. The rows are not touched here: they follow
    // the binding's signal.
    if (id == modele_.valeur())
        return;
    modele_.definir(id);
}

bool ChoixSynthese::parDefautRetenu() const {
    return ligneParDefaut_->isChecked();
}

void ChoixSynthese::suivre() {
    const auto& m = modele_.valeur();
    // No model in the binding marks the default row, and the test on m below then clears the model
    // rows without reading an absent value.
    ligneParDefaut_->definirRetenu(!m);
    for (LigneModele* l : lignes_)
        l->definirRetenu(m && *m == l->modele().id);
    // A value found in neither entry leaves both sources unmarked. In the same way, a model id
    // missing from the list marks no model row, and not the default one either.
    for (size_t i = 0; i < lignesSources_.size(); ++i) {
        lignesSources_[i]->setChecked(sources_.valeur() == sourcesOffertes()[i].valeur);
        lignesSources_[i]->update();
    }
}
