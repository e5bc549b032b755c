/*
 * Turns the values held by a ModeleEnregistreur into menu entries, painted labels and small panels
 * for choosing the spoken language, the sound source and the microphone. Entries are built from
 * modele.valeurs(), and choosing one hands a gesture to ModeleEnregistreur::faire; the values
 * themselves are not written here. The two menu labels and the microphone panel listen to the
 * model's change signal and read the values again, so a choice shows once the model announces it.
 * ListeSources and PropositionDeLecture know no model: they report through the callbacks given to
 * their constructors. Widgets and their closures hold the model through a QPointer, while the
 * entries hold a plain reference to it.
 */
#include "UI/BarreBasseNote/MenusDuDock.h"

#include "Core/Captation/Textes.h"
#include "UI/BarreBasseNote/Symboles.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace BarreBasseNote {

using Captation::SourceCaptation;

// The order of this list is the order of the rows and entries. ListeSources also pairs its rows
// with it by index, so it must stay the same for the whole run.
const QList<SourceCaptation>& sources() {
    static const QList<SourceCaptation> s{SourceCaptation::microSeul, SourceCaptation::applications,
                                          SourceCaptation::toutLeMac};
    return s;
}

QString descriptionDe(SourceCaptation source) {
    switch (source) {
        case SourceCaptation::microSeul:
            return u"Autour d'une table : le micro seul."_qs;
        case SourceCaptation::applications:
            return u"Le micro, et le son des applications que vous avez acceptées, seulement quand elles en jouent."_qs;
        case SourceCaptation::toutLeMac:
            return u"Le micro, et tout ce que joue l'ordinateur, sauf Quorel. Une application qui rejoue le son des "
                   u"autres, comme un mélangeur ou une sortie virtuelle de PipeWire, le fait entendre deux fois."_qs;
    }
    // Reached only by a value outside the three cases above.
    return {};
}

// Gives a copy of the language whose id is being prepared. The result is empty both when nothing
// is being prepared and when that id is not among v.langues, so callers need no second check.
std::optional<LangueDuDock> langueEnPreparation(const ValeursEnregistreur& v) {
    if (!v.langueEnPreparation)
        return std::nullopt;
    for (const auto& l : v.langues)
        if (l.id == *v.langueEnPreparation)
            return l;
    return std::nullopt;
}

QString texteDuMenuLangue(const ValeursEnregistreur& v) {
    const auto prep = langueEnPreparation(v);
    return Captation::Textes::langueParlee(v.nomDeLaLangue, prep ? std::optional(prep->nom) : std::nullopt);
}

// The entries capture the model by reference, so it must outlive them. The id is copied because l
// refers to an element of the model's list, which may have changed by the time the entry is
// chosen.
ElementsMenu elementsLangue(ModeleEnregistreur& modele) {
    const ValeursEnregistreur& v = modele.valeurs();
    ElementsMenu r;
    for (const auto& l : v.langues) {
        ElementMenu e;
        e.titre = l.nom;
        // An empty optional never equals an id, so this is false when nothing is being prepared.
        // It is tested before installee: a language that is downloading and not yet installed
        // reads as downloading, not as still to download.
        if (v.langueEnPreparation == l.id)
            e.sousTitre = u"Téléchargement en cours"_qs;
        else if (!l.installee)
            e.sousTitre = u"À télécharger"_qs;
        e.coche = l.id == v.langue;
        e.action = [&modele, id = l.id] { ModeleEnregistreur::faire(modele.gestes.choisirLaLangue, id); };
        r.append(e);
    }
    return r;
}

ElementsMenu elementsMicro(ModeleEnregistreur& modele) {
    const ValeursEnregistreur& v = modele.valeurs();
    // Makes the action of one entry. The uid is copied into the closure, and an empty one stands
    // for the automatic choice.
    const auto choisir = [&modele](std::optional<QString> uid) {
        return [&modele, uid] { ModeleEnregistreur::faire(modele.gestes.choisirMicro, uid); };
    };
    ElementsMenu r;
    ElementMenu automatique;
    automatique.titre = u"Automatique"_qs;
    automatique.coche = !v.microChoisi;
    automatique.action = choisir(std::nullopt);
    r.append(automatique);
    for (const auto& m : v.micros) {
        ElementMenu e;
        e.titre = u"Micro : "_qs + m.nom;
        // With no chosen microphone no line matches here and only the automatic entry is ticked.
        // If the chosen one has left v.micros, no entry at all is ticked.
        e.coche = v.microChoisi == m.uid;
        e.action = choisir(m.uid);
        r.append(e);
    }
    return r;
}

// Keeps, in their order, the applications at the microphone that are not already followed,
// compared by cle alone. With A and B at the microphone and B and C followed, the result is A; the
// source menu then shows B and C ticked and A unticked, and B does not appear twice.
std::vector<Captation::IdentiteApplication> auMicro(const ValeursEnregistreur& v) {
    std::vector<Captation::IdentiteApplication> r;
    for (const auto& a : v.applicationsAuMicro) {
        const bool suivie = std::any_of(v.applicationsSuivies.begin(), v.applicationsSuivies.end(),
                                        [&](const auto& s) { return s.cle == a.cle; });
        if (!suivie)
            r.push_back(a);
    }
    return r;
}

namespace {
ElementMenu action(QString titre, bool coche, std::function<void()> faire) {
    ElementMenu e;
    e.titre = std::move(titre);
    e.coche = coche;
    e.action = std::move(faire);
    return e;
}
ElementMenu aide(QString texte) {
    ElementMenu e;
    e.genre = ElementMenu::Genre::aide;
    e.titre = std::move(texte);
    return e;
}
// Picks the alerts that elementsSource repeats as help lines; alerts of other cases are left out
// of that menu.
bool estUnDetail(Captation::AlerteCaptation::Cas c) {
    using C = Captation::AlerteCaptation::Cas;
    return c == C::aucunSonRecu || c == C::sansSonPourLInstant || c == C::aucuneApplication;
}
}  // namespace

// The sources and the detail alerts are offered at all times; the applications, the microphone,
// the mute entry and the reading of names only while modele.enregistre() is true. Each group adds
// its own separator just before its content.
ElementsMenu elementsSource(ModeleEnregistreur& modele, const LectureDuMenu& lecture) {
    const ValeursEnregistreur& v = modele.valeurs();
    const bool enregistre = modele.enregistre();
    ElementsMenu r;
    for (SourceCaptation s : sources())
        r.append(action(Captation::Textes::libelleSource(s, v.applicationsSuivies), s == v.source,
                        [&modele, s] { ModeleEnregistreur::faire(modele.gestes.choisirSource, s); }));
    const auto auMicro_ = auMicro(v);
    // Without this test on both lists, the group would show a heading with nothing under it.
    if (enregistre && (!v.applicationsSuivies.empty() || !auMicro_.empty())) {
        r.append(ElementMenu::separateur());
        r.append(ElementMenu::groupe(u"Son des applications"_qs));
        // Choosing a ticked application withdraws it, for which its key is enough. Choosing an
        // unticked one, below, passes the whole identity to accepter.
        for (const auto& a : v.applicationsSuivies)
            r.append(
                action(a.nom, true, [&modele, cle = a.cle] { ModeleEnregistreur::faire(modele.gestes.retirer, cle); }));
        for (const auto& a : auMicro_)
            r.append(action(a.nom, false, [&modele, a] { ModeleEnregistreur::faire(modele.gestes.accepter, a); }));
    }
    if (enregistre) {
        r.append(ElementMenu::separateur());
        r.append(ElementMenu::groupe(u"Micro"_qs));
        r.append(elementsMicro(modele));
        r.append(ElementMenu::separateur());
        // Read once, so that the title and the gesture agree: when true, the entry offers to
        // restore speech and sends false; when false, it offers to mute and sends true. It is
        // never ticked, since its title already tells the state.
        const bool coupees = v.parolesCoupees;
        r.append(action(coupees ? u"Rétablir mes paroles"_qs : u"Couper mes paroles"_qs, false,
                        [&modele, coupees] { ModeleEnregistreur::faire(modele.gestes.couperMesParoles, !coupees); }));
    }
    // Gathered apart first, so that the separator is added only if at least one alert qualifies.
    ElementsMenu details;
    for (const auto& a : v.alertes)
        if (estUnDetail(a.cas()))
            details.append(aide(a.texte()));
    if (!details.isEmpty()) {
        r.append(ElementMenu::separateur());
        r.append(details);
    }
    if (enregistre) {
        if (const auto phrase = TextesQuiParle::phraseDEtat(lecture.etat)) {
            r.append(ElementMenu::separateur());
            r.append(aide(*phrase));
        }
        if (lecture.proposition) {
            // The proposition and the proposer function are copied into the closure, because
            // lecture is only borrowed for the time of this call and the entry is chosen later.
            const auto p = *lecture.proposition;
            r.append(action(p == OptionQuiParle::Proposition::activer ? u"Nommer les personnes qui parlent…"_qs
                                                                      : u"Autoriser la lecture des noms…"_qs,
                            false, [f = lecture.proposer, p] {
                                if (f)
                                    f(p);
                            }));
        }
    }
    return r;
}

QString titreConfirmationLecture() {
    return u"Nommer les personnes qui parlent"_qs;
}

QString descriptionConfirmationLecture() {
    return u"Pendant un enregistrement, les noms affichés par l'application de visio et le titre de la réunion sont "
           u"lus dans ses fenêtres, sur cet ordinateur. Aucune image de l'écran n'est prise. Les noms lus partent sur "
           u"les serveurs de Quorel, en UE : pendant l'enregistrement, pour s'afficher en direct, sans y être "
           u"conservés, puis avec la transcription. Le titre lu ne part qu'avec la transcription. Le bureau présente "
           u"cette autorisation comme l'accès aux fonctions d'accessibilité. Quorel s'en sert pour lire les fenêtres "
           u"de la visio, pendant un enregistrement : les noms, le titre de la réunion et, avec les fonctionnalités en "
           u"bêta, leur structure. Dans un navigateur ou dans Teams, l'option d'accessibilité de l'application est "
           u"activée le temps de la lecture, puis rendue."_qs;
}

// ---- Libellés et volets ----

QSize tailleDuLibelleNu(const QString& texte, bool enAttente) {
    const QFontMetricsF m(Typographie::texte(12, QFont::Normal));
    // Adds up what dessinerLibelleNu paints: an 11 px spinner and a 4 px gap when waiting, the
    // text, then a 4 px gap and an 11 px chevron. A waiting text 60.3 px wide gives 90.3, rounded
    // up to 91, plus 2 of slack: 93 by 22. Change both functions together.
    const double l = (enAttente ? 11 + 4 : 0) + m.horizontalAdvance(texte) + 4 + 11;
    return {static_cast<int>(std::ceil(l)) + 2, 22};
}

// Returns the text as painted, perhaps shortened, so that the caller can compare it with the full
// one and decide on a tooltip.
QString dessinerLibelleNu(QPainter& p, const QRectF& cadre, const QWidget* vue, const QString& texte,
                          bool enAttente) {
    const QColor c = Theme::couleur(&Palette::encreAttenuee, vue);
    double x = cadre.left();
    const double cy = cadre.center().y();
    if (enAttente) {
        Rouet::dessiner(p, QRectF(x, cy - 5.5, 11, 11), c, 0);
        x += 15;
    }
    const QFont police = Typographie::texte(12, QFont::Normal);
    const QFontMetricsF m(police);
    p.setFont(police);
    p.setPen(c);
    // The 15 px held back are the gap and the chevron that follow the text. In a frame 60 px wide
    // with the spinner, x is 15 and the text gets at most 30 px. The lower bound of zero covers a
    // frame too narrow for any text.
    const double largeurTexte = std::max(0.0, std::min(m.horizontalAdvance(texte), cadre.right() - x - 15));
    // The extra half pixel keeps a text that fits exactly from being shortened by rounding.
    const QString montre = m.elidedText(texte, Qt::ElideRight, largeurTexte + 0.5);
    p.drawText(QRectF(x, cadre.top(), largeurTexte, cadre.height()), Qt::AlignVCenter | Qt::AlignLeft, montre);
    x += largeurTexte + 4;
    PictoVue::dessiner(p, Picto::chevronBas, QPointF(x, cy - 5.5), 11, c);
    return montre;
}

namespace {
// Un libellé peint coupé : son texte entier en infobulle du volet qui le porte.
void infobulleSiCoupe(const QWidget* vue, const QString& entier, const QString& montre) {
    auto* volet = const_cast<QWidget*>(vue);
    // The callers get the view from a dynamic_cast of the paint device, which gives null when the
    // painter is not drawing on a widget.
    if (!volet)
        return;
    const QString voulue = montre == entier ? QString() : entier;
    // This runs during painting, and setting a tooltip sends an event to the widget, so it is
    // written only when it differs. An empty text removes a tooltip left from a time when the
    // label was cut.
    if (volet->toolTip() != voulue)
        volet->setToolTip(voulue);
}
}  // namespace

VoletDeMenu* menuLangue(ModeleEnregistreur& modele, bool nu, QWidget* parent) {
    // The closures below may outlive the model; the QPointer then turns null, the label paints
    // nothing and the menu comes out empty.
    QPointer<ModeleEnregistreur> m(&modele);
    VoletDeMenu::Etiquette etiquette = [m, nu](QPainter& p, const QRectF& cadre, bool) {
        if (!m)
            return;
        const auto& v = m->valeurs();
        const QWidget* vue = dynamic_cast<QWidget*>(p.device());
        if (nu) {
            infobulleSiCoupe(vue, v.nomDeLaLangue,
                             dessinerLibelleNu(p, cadre, vue, v.nomDeLaLangue, langueEnPreparation(v).has_value()));
            return;
        }
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = cadre.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, vue), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const QFont police = Typographie::texte(12, QFont::Normal);
        p.setFont(police);
        p.setPen(Theme::couleur(&Palette::encre, vue));
        // The right margin leaves room for the chevron: 10 px of edge, 12 of picture and 6 of gap.
        // In the 252 px frame the text runs from 10 to 224 and the chevron from 230 to 242.
        const QRectF texte = cadre.adjusted(10, 0, -10 - 12 - 6, 0);
        const QString montre = QFontMetricsF(police).elidedText(v.nomDeLaLangue, Qt::ElideRight, texte.width());
        p.drawText(texte, Qt::AlignVCenter | Qt::AlignLeft, montre);
        infobulleSiCoupe(vue, v.nomDeLaLangue, montre);
        PictoVue::dessiner(p, Picto::chevronBas, QPointF(cadre.right() - 10 - 12, cadre.center().y() - 6), 12,
                           Theme::couleur(&Palette::encreAttenuee, vue));
    };
    // The bare label always reserves the spinner's room, so a download that starts later does not
    // squeeze the name. The size is taken once; a longer name chosen afterwards is shortened and
    // shown whole in the tooltip.
    const QSize taille = nu ? tailleDuLibelleNu(modele.valeurs().nomDeLaLangue, true) : QSize(252, 30);
    auto* volet = MenuQuorel::creer(
        std::nullopt, texteDuMenuLangue(modele.valeurs()), nullptr, false, false, etiquette, taille,
        [m] { return m ? elementsLangue(*m) : ElementsMenu{}; }, parent);
    // With volet as the context object, the connection ends when it is destroyed, so the captured
    // raw pointer is not used after that.
    QObject::connect(&modele, &ModeleEnregistreur::change, volet, [volet, m] {
        if (m)
            volet->setAccessibleName(texteDuMenuLangue(m->valeurs()));
        volet->update();
    });
    return volet;
}

VoletDeMenu* menuSource(ModeleEnregistreur& modele, std::function<LectureDuMenu()> lecture, QWidget* parent) {
    QPointer<ModeleEnregistreur> m(&modele);
    // Reads the model at each call, so the painted label, the accessible name and the size all
    // follow the current source and followed applications.
    const auto titre = [m] {
        return m ? Captation::Textes::libelleSource(m->valeurs().source, m->valeurs().applicationsSuivies) : QString();
    };
    VoletDeMenu::Etiquette etiquette = [titre](QPainter& p, const QRectF& cadre, bool) {
        // The returned text is ignored: the tooltip of this menu carries the description of the
        // source, not the full title.
        dessinerLibelleNu(p, cadre, dynamic_cast<QWidget*>(p.device()), titre(), false);
    };
    auto* volet = MenuQuorel::creer(
        std::nullopt, u"Source : "_qs + titre(), nullptr, false, false, etiquette, tailleDuLibelleNu(titre(), false),
        [m, lecture] { return m ? elementsSource(*m, lecture ? lecture() : LectureDuMenu{}) : ElementsMenu{}; },
        parent);
    const auto maj = [volet, m, titre] {
        if (!m)
            return;
        volet->setAccessibleName(u"Source : "_qs + titre());
        volet->setToolTip(descriptionDe(m->valeurs().source));
        // The title changes length with the source and the followed applications, so the size is
        // computed again at each change, unlike in menuLangue.
        volet->definirTaille(tailleDuLibelleNu(titre(), false));
        volet->update();
    };
    QObject::connect(&modele, &ModeleEnregistreur::change, volet, maj);
    // Run once by hand, since the tooltip is set only in maj and the first change signal may come
    // much later.
    maj();
    return volet;
}

// ---- ListeSources ----

namespace {
// One row of ListeSources, with a tick column and a title. The field choisie is plain data:
// whoever writes it must also ask for a repaint, as definir does.
class RangeeDeSource final : public QAbstractButton {
public:
    RangeeDeSource(QWidget* parent) : QAbstractButton(parent) {
        BoutonNu::habiller(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool choisie = false;
    QSize sizeHint() const override {
        // Measured in the heavier weight used for the chosen row, so that the row's width does not
        // move when the choice does. A title 100.2 px wide gives 134.2 with the margins and the
        // tick column, hence 135.
        const QFontMetricsF m(Typographie::texte(12, QFont::DemiBold));
        // Arrondie au-dessus : un titre qui tient juste n'est pas raccourci.
        return {static_cast<int>(std::ceil(8 + 12 + 6 + m.horizontalAdvance(text()) + 8)),
                static_cast<int>(std::ceil(m.height())) + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (choisie) {
            // The half-pixel inset centres the 1 px outline on whole pixels, which keeps it sharp
            // under antialiasing.
            const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
            p.setBrush(Theme::couleur(&Palette::carte, this));
            p.drawRoundedRect(r, 8, 8);
            dessinerSymbole(p, Symbole::coche, QRectF(8.5, (height() - 11) / 2.0, 11, 11),
                            Theme::couleur(&Palette::encre, this));
        }
        p.setFont(Typographie::texte(12, choisie ? QFont::DemiBold : QFont::Normal));
        p.setPen(Theme::couleur(choisie ? &Palette::encre : &Palette::encreAttenuee, this));
        // Trop étroite, la rangée finit son titre par des points de suspension.
        const QRectF place = QRectF(rect()).adjusted(8 + 12 + 6, 0, -8, 0);
        p.drawText(place, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, int(place.width())));
    }
};
}  // namespace

ListeSources::ListeSources(SourceCaptation source, std::vector<Captation::IdentiteApplication> suivies,
                           std::function<void(SourceCaptation)> ecrire, QWidget* parent)
    : QWidget(parent) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(3, 3, 3, 3);
    pile->setSpacing(2);
    for (SourceCaptation s : sources()) {
        auto* r = new RangeeDeSource(this);
        r->setToolTip(descriptionDe(s));
        // A click only reports the source. The tick moves when definir is called with the new
        // source.
        connect(r, &QAbstractButton::clicked, this, [ecrire, s] {
            if (ecrire)
                ecrire(s);
        });
        pile->addWidget(r);
        rangees_.append(r);
    }
    // Must come after the loop: the rows are created without a title, and definir fills those
    // already in rangees_.
    definir(source, std::move(suivies));
}

void ListeSources::definir(SourceCaptation source, std::vector<Captation::IdentiteApplication> suivies) {
    source_ = source;
    suivies_ = std::move(suivies);
    for (qsizetype i = 0; i < rangees_.size(); ++i) {
        // The cast holds because the constructor fills rangees_ with RangeeDeSource objects, one
        // for each entry of sources() and in the same order.
        auto* r = static_cast<RangeeDeSource*>(rangees_[i]);
        r->setText(Captation::Textes::libelleSource(sources()[i], suivies_));
        r->choisie = sources()[i] == source_;
        r->setAccessibleDescription(r->choisie ? u"Choisie"_qs : QString());
        r->updateGeometry();
        // Needed for choisie: when only the choice changes, the title stays the same and setText
        // does not repaint the row.
        r->update();
    }
}

void ListeSources::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath f;
    // The radius of 11 is the 3 px margin plus the rows' own radius of 8, which makes the two
    // curves concentric.
    f.addRoundedRect(QRectF(rect()), 11, 11);
    p.fillPath(f, Theme::couleur(&Palette::champ, this));
}

// ---- La proposition de la lecture des noms ----

PropositionDeLecture::PropositionDeLecture(QWidget* vue, std::function<void()> demanderLAccord,
                                           std::function<void(QList<OptionQuiParle::Geste>)> appliquer)
    : QObject(vue),
      confirmerLaLecture_(false, this),
      demander_(std::move(demanderLAccord)),
      appliquer_(std::move(appliquer)) {
    // The dialogue is set up once and tied to confirmerLaLecture_; proposer asks for it later by
    // setting that value to true, and accepting it leads to confirmer.
    confirmationQuorel(vue, titreConfirmationLecture(), confirmerLaLecture_, descriptionConfirmationLecture(),
                       u"Activer et autoriser"_qs, false, u"Annuler"_qs, std::nullopt, [this] { confirmer(); });
}

// Turning the option on goes through the confirmation first. Any other proposition goes straight
// to the request for access, if a callback was given.
void PropositionDeLecture::proposer(OptionQuiParle::Proposition proposition) {
    if (proposition == OptionQuiParle::Proposition::activer)
        confirmerLaLecture_.definir(true);
    else if (demander_)
        demander_();
}

// Lowers the confirmation, then hands over three gestures in one list, in this order: set the
// option to true, ask for access, resume the reading.
void PropositionDeLecture::confirmer() {
    using G = OptionQuiParle::Geste;
    confirmerLaLecture_.definir(false);
    if (appliquer_)
        appliquer_(
            {{G::Cas::poserLeReglage, true}, {G::Cas::demanderLAccord, false}, {G::Cas::reprendreLaLecture, false}});
}

// ---- Le micro ----

ChoixDuMicro::ChoixDuMicro(ModeleEnregistreur& modele, QWidget* parent) : QWidget(parent), modele_(&modele) {
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    construire();
    connect(&modele, &ModeleEnregistreur::change, this, &ChoixDuMicro::construire);
}

void ChoixDuMicro::construire() {
    qDeleteAll(cases_);
    cases_.clear();
    if (!modele_)
        return;
    const ValeursEnregistreur& v = modele_->valeurs();
    // The automatic choice comes first with an empty uid, so the same comparison with microChoisi
    // ticks the right box in every case, including when nothing is chosen.
    QList<std::pair<QString, std::optional<QString>>> choix{{u"Automatique"_qs, std::nullopt}};
    for (const auto& m : v.micros)
        choix.append({u"Micro : "_qs + m.nom, m.uid});
    QPointer<ModeleEnregistreur> modele = modele_;
    for (const auto& [titre, uid] : choix) {
        auto* c = new QCheckBox(titre, this);
        c->setFont(Typographie::texte(12, QFont::Normal));
        c->setChecked(v.microChoisi == uid);
        // The signal is clicked, not toggled: setChecked emits only the latter, so neither the
        // initial state nor the re-ticking below sends a gesture to the model.
        connect(c, &QCheckBox::clicked, this, [c, modele, uid = uid](bool coche) {
            if (!coche) {
                c->setChecked(true);  // décocher ne change pas le choix
                return;
            }
            if (modele)
                ModeleEnregistreur::faire(modele->gestes.choisirMicro, uid);
        });
        layout()->addWidget(c);
        cases_.append(c);
    }
}

AncreDuChoixDuMicro::AncreDuChoixDuMicro(QWidget* ancre, ModeleEnregistreur& modele)
    : QObject(ancre), ancre_(ancre), modele_(&modele) {
    // The request may already be raised when the anchor is built, so suivre is also called once
    // directly.
    connect(&modele, &ModeleEnregistreur::change, this, &AncreDuChoixDuMicro::suivre);
    suivre();
}

// Brings the popup in line with choixMicroDemande: it closes the open one when the request is gone
// and opens one when the request is raised. It runs at each change of the model, whatever changed.
void AncreDuChoixDuMicro::suivre() {
    if (!modele_ || !ancre_)
        return;
    const bool demande = modele_->valeurs().choixMicroDemande;
    if (!demande) {
        if (volet_)
            volet_->close();
        return;
    }
    // Without this, each change of the model while the popup is up would open another one over it.
    if (ouvert())
        return;
    // Porté par la fenêtre de l'ancre : il en suit l'aspect, même changé pendant qu'il est ouvert.
    auto* cadre = new QFrame(ancre_->window(), Qt::Popup | Qt::FramelessWindowHint);
    // Closing must destroy the frame, because its destroyed signal, connected below, is what
    // withdraws the request.
    cadre->setAttribute(Qt::WA_DeleteOnClose);
    cadre->setFixedWidth(260);
    auto* pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(14, 14, 14, 14);
    pile->setSpacing(8);
    pile->addWidget(new Texte(u"Micro"_qs, Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, cadre));
    pile->addWidget(new ChoixDuMicro(*modele_, cadre));
    Theme::suivrePalette(
        cadre, [](QPalette& p, const QWidget* v) { p.setColor(QPalette::Window, Theme::couleur(&Palette::fond, v)); });
    cadre->setAutoFillBackground(true);
    // Fermé autrement que par un choix : la demande retombe.
    QPointer<ModeleEnregistreur> modele = modele_;
    // The flag tells the two ways of closing apart. If suivre closed the popup, the request is
    // already down and nothing is sent; if the user dismissed it, the request is still up and
    // fermerLeChoixDuMicro is sent, without which the next change would open the popup again.
    connect(cadre, &QObject::destroyed, this, [modele] {
        if (modele && modele->valeurs().choixMicroDemande)
            ModeleEnregistreur::faire(modele->gestes.fermerLeChoixDuMicro);
    });
    // Sized from its content before being placed, so that the position is worked out for the
    // frame's final size.
    cadre->adjustSize();
    Surgissants::Pose pose;
    pose.ancre = Surgissants::ancreDe(ancre_);
    pose.ecart = 6;
    Surgissants::poser(cadre, pose);
    cadre->show();
    volet_ = cadre;
}

}  // namespace BarreBasseNote
