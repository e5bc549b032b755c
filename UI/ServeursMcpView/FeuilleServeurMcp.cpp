/*
 * Builds the form sheet that adds or edits an MCP server. `creer` makes a model, a content widget
 * that draws it, and the form around both. What the user types or clicks goes to the model through
 * guarded callbacks. The model answers with its `change` signal, which refreshes the footer, the
 * pending confirmation and then the content through `majVue`. The content is split into zones, and
 * a zone is rebuilt when its signature, a string summing up what it shows, differs from the last
 * one drawn. Focus, cursor and tab order are restored after a rebuild.
 */
#include "FeuilleServeurMcp.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/ServeursMcp/FeuilleServeurMcpModele.h"
#include "MarquesMcp.h"
#include "OutilsMcp.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Liaison.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Sheet texts wrap, so they grow in height instead of widening the sheet. The default line spacing
// of 0 means "leave the Texte as it is": the setter is called for a positive value and otherwise
// skipped.
Texte* texteFeuille(const QString& t, double taille, QFont::Weight poids, Role role, qreal interligne = 0) {
    auto* w = new Texte(t, Typographie::texte(taille, poids), role);
    w->setWordWrap(true);
    if (interligne > 0)
        w->definirInterligne(interligne);
    return w;
}

// Le texte d'erreur de la feuille : 13 points, rôle destructif, qui grandit en hauteur.
Texte* texteDErreur(const QString& t) {
    return texteFeuille(t, 13, QFont::Normal, &Palette::destructif, 2);
}

// La marge qu'une saisie garde autour de sa boîte pour son anneau de focus.
constexpr int anneauDeSaisie = 4;

// The layout is installed on `w` and owned by it, so `w` must not have a layout yet: Qt refuses a
// second one. Later code reaches it again through `layout()`, as `refaire` does with the zone
// hosts.
QVBoxLayout* pileDe(QWidget* w, int espace) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

// Une rangée de mode : un bouton, sélectionné quand son mode est choisi.
class RangeeDeMode final : public BoutonBase {
    Q_OBJECT
public:
    RangeeDeMode(const VueMode& mode, bool choisi, std::optional<QString> etiquette, QWidget* parent)
        : BoutonBase(parent), choisi_(choisi) {
        // The name carries the mode code so that `rendreLeFocus` can find the same row again after
        // the connection zone has been rebuilt. Without it, choosing a mode from the keyboard
        // would lose the focus.
        setObjectName(QStringLiteral("mode:") + mode.mode);
        setFocusPolicy(Qt::StrongFocus);
        setText(mode.libelle);
        setAccessibleName(mode.libelle);
        if (!mode.aide.isEmpty())
            setAccessibleDescription(mode.aide);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(14, 12, 14, 12);
        l->setSpacing(12);
        auto* radio = new RadioDeFeuille(choisi, this);
        // The radio is only a drawing here. Letting mouse events through makes a click on it land
        // on the row, which is the real button.
        radio->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* bas = new QVBoxLayout;
        // The small top margin and the stretch below keep the radio level with the label.
        // Otherwise it would drift to the middle of the row when the help text wraps over several
        // lines.
        bas->setContentsMargins(0, 2, 0, 0);
        bas->addWidget(radio);
        bas->addStretch(1);
        l->addLayout(bas);
        auto* colonne = new QVBoxLayout;
        colonne->setSpacing(2);
        auto* tete = new QHBoxLayout;
        tete->setSpacing(8);
        auto* libelle = Texte::inerte(mode.libelle, 14, QFont::DemiBold, &Palette::encre, this);
        tete->addWidget(libelle);
        if (etiquette)
            tete->addWidget(Texte::inerte(*etiquette, 11, QFont::Normal, &Palette::encreTertiaire, this), 0,
                            Qt::AlignBaseline);
        tete->addStretch(1);
        colonne->addLayout(tete);
        if (!mode.aide.isEmpty()) {
            auto* aide = Texte::inerte(mode.aide, 12, QFont::Normal, &Palette::encreAttenuee, this);
            aide->setWordWrap(true);
            aide->definirInterligne(2);
            colonne->addWidget(aide);
        }
        l->addLayout(colonne, 1);
    }
    // Fixed at construction. A change of mode shows up because the mode is part of
    // `signatureDeLaConnexion`, so the rows are recreated with the new choice.
    bool choisi() const { return choisi_; }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    // Sans aide, aucun texte replié : la rangée prend sa hauteur idéale, quelle que soit sa largeur.
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    int heightForWidth(int largeur) const override {
        // A layout with no wrapped text answers with a negative height, which would be meaningless
        // to a parent layout. The ideal height stands in for it.
        const int h = layout()->totalHeightForWidth(largeur);
        return h < 0 ? sizeHint().height() : h;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The ring is drawn 2 pixels inside the row, so that it is not clipped by the widget's own
        // edges. The child widgets paint the rest of the row.
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        dessinerFocus(p, QRectF(rect()).adjusted(2, 2, -2, -2), 10);
    }

private:
    bool choisi_;
};

// Presents a mode row to assistive technologies as a radio button. Its checked state is read from
// the row's `choisi()`, because the choice lives there and not in the button's own check state.
class RangeeDeModeAccessible final : public QAccessibleWidget {
public:
    explicit RangeeDeModeAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::RadioButton) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        if (t == QAccessible::Description)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.selectable = true;
        // The static cast holds because `fabriqueDeRangees` is the one place that creates this
        // interface, and it does so after a successful `qobject_cast` to `RangeeDeMode`.
        s.checked = s.selected = static_cast<const RangeeDeMode*>(widget())->choisi();
        return s;
    }
    // Presser d'abord ; le focus donné par un lecteur d'écran ensuite.
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    // A press goes through `click()`, the same path as the mouse, so it reaches `changerMode` and
    // has no effect on a row disabled while the model is busy. Other actions, such as giving
    // focus, stay with the base class.
    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<QAbstractButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Qt offers objects of many kinds to a factory. Returning null for anything but a mode row lets Qt
// try its other factories.
QAccessibleInterface* fabriqueDeRangees(const QString&, QObject* objet) {
    if (auto* r = qobject_cast<RangeeDeMode*>(objet))
        return new RangeeDeModeAccessible(r);
    return nullptr;
}

// Le contenu de la feuille : des zones refaites seulement quand ce qu'elles
// montrent change, la saisie en cours gardée (focus et curseur).
class ContenuServeurMcp final : public QWidget {
public:
    ContenuServeurMcp(FeuilleServeurMcpModele* modele, QWidget* parent = nullptr) : QWidget(parent), modele_(modele) {
        // A local static runs its lambda once per process, at the first sheet opened, so later
        // sheets do not register the factory again.
        static const bool installee = [] {
            QAccessible::installFactory(fabriqueDeRangees);
            return true;
        }();
        Q_UNUSED(installee);
        setObjectName(QStringLiteral("contenuServeurMcp"));
        auto* l = pileDe(this, 16);
        // The order of this list is the order on screen. The hosts are created once and stay in
        // place, and only their content is replaced, so a zone that appears late still lands in
        // its position. The name group has two possible places: near the top when editing, and
        // after the tools when the model shows the rest of the form.
        for (Zone* z : {&erreur_, &nomAvant_, &adresse_, &connexion_, &outils_, &nomApres_, &avertissement_}) {
            z->hote = new QWidget(this);
            pileDe(z->hote, 0);
            l->addWidget(z->hote);
        }
        erreur_.hote->setObjectName(QStringLiteral("zoneErreur"));
        adresse_.hote->setObjectName(QStringLiteral("groupeAdresse"));
        connexion_.hote->setObjectName(QStringLiteral("groupeConnexion"));
        outils_.hote->setObjectName(QStringLiteral("groupeOutils"));
        nomAvant_.hote->setObjectName(QStringLiteral("groupeNom"));
        nomApres_.hote->setObjectName(QStringLiteral("groupeNom"));
        avertissement_.hote->setObjectName(QStringLiteral("avertissement"));
        // First drawing. No zone has a signature yet, so even an empty signature counts as a
        // change, and zones with nothing to show get their host hidden.
        majVue();
    }
    // The model is handed over rather than deleted, since it may still have work running. It can
    // therefore outlive this widget, just as the callbacks below can outlive the model.
    ~ContenuServeurMcp() override { FeuilleServeurMcpModele::detruireQuandLibre(modele_); }

    // Called at construction and at each model change. The order matters: zones first, then focus,
    // because its target may just have been recreated, then tab order, because it needs the final
    // set of widgets. When no signature has changed, this amounts to a few string comparisons.
    void majVue() {
        if (!modele_)
            return;
        const FeuilleServeurMcpModele& m = *modele_;
        refaire(erreur_, m.erreur().value_or(QString()), [&] { return zoneErreur(); });
        refaire(nomAvant_, m.ajout() ? QString() : signatureDuNom(), [&] { return m.ajout() ? nullptr : groupeNom(); });
        refaire(adresse_, signatureDeLAdresse(), [&] { return m.vue().modes.isEmpty() ? nullptr : groupeAdresse(); });
        refaire(connexion_, signatureDeLaConnexion(),
                [&] { return m.connexionAffichee() ? groupeConnexion() : nullptr; });
        refaire(outils_, signatureDesOutils(), [&] { return m.suiteAffichee() ? groupeOutils() : nullptr; });
        // The empty string stands for "hidden". A visible name group never gives it, because
        // `signatureDuNom` contains at least its separator, so appearing and disappearing both
        // count as changes.
        refaire(nomApres_, m.suiteAffichee() ? signatureDuNom() : QString(),
                [&] { return m.suiteAffichee() ? groupeNom() : nullptr; });
        // The warning may itself be empty while the zone is shown, so the hidden state needs a
        // mark of its own. With an empty string for both, going from hidden to shown with no text
        // would not be seen as a change.
        refaire(avertissement_, m.suiteAffichee() ? m.vue().avertissement : QStringLiteral("\x01"),
                [&] { return m.suiteAffichee() ? zoneAvertissement() : nullptr; });
        rendreLeFocus();
        // The flag is read and cleared in one step, so the tab chain is recomputed once after a
        // refresh that rebuilt something, however many zones were touched.
        if (std::exchange(refaite_, false))
            ordonnerLaTabulation();
    }

private:
    // One slot of the sheet. `hote` is permanent and keeps the position; `contenu` is the
    // replaceable part and is null when there is nothing to show. `signature` is what was last
    // drawn, with no value before the first drawing.
    struct Zone {
        QWidget* hote = nullptr;
        QPointer<QWidget> contenu;
        std::optional<QString> signature;
    };

    // Le focus d'une zone refaite, gardé le temps de la refaire : le nom de ce
    // qui l'avait, le curseur et la sélection d'une saisie.
    struct FocusGarde {
        QString nom;
        // -1 means that the focus was not in a text input, in which case there is no cursor to
        // restore.
        int curseur = -1;
        // For a one-line input this is the start of the selection, and `longueur` its size. For a
        // multi-line one it is the anchor of the text cursor, and `longueur` stays at 0 because
        // anchor and cursor are enough.
        int debut = -1;
        int longueur = 0;
    };

    template <typename F>
    void refaire(Zone& z, const QString& signature, F construire) {
        // The signature decides alone. A value that a zone displays but its signature leaves out
        // is refreshed only when something else in that signature changes, so a newly displayed
        // value has to be added to the matching `signature…` method, unless it is text being
        // typed.
        if (z.signature == signature)
            return;
        z.signature = signature;
        refaite_ = true;
        if (z.contenu) {
            // The focus must be saved before the old content is hidden. Afterwards Qt would
            // already have moved it, and the cursor position could no longer be read from the
            // right widget.
            garderLeFocus(z.contenu);
            z.contenu->hide();
            // Deletion is deferred because the rebuild may come from a signal of a widget in this
            // very zone, such as a click on a mode row. Deleting it at once would destroy the
            // sender while its handler is still running. Until then the old content stays hidden,
            // beside the new one.
            z.contenu->deleteLater();
            z.contenu = nullptr;
        }
        if (QWidget* w = construire()) {
            z.contenu = w;
            z.hote->layout()->addWidget(w);
            // Montré tout de suite, non au tour suivant de la boucle : le focus peut lui revenir.
            w->show();
        }
        // An empty host is hidden and not just left blank, because a box layout skips hidden
        // widgets. Otherwise each empty zone would leave a 16-pixel gap in the sheet.
        z.hote->setVisible(z.contenu != nullptr);
    }

    // Le contenu prend le focus avant que sa zone ne se cache : cachée avec
    // lui, elle le passerait au suivant de la chaîne, par tabulation, qui
    // sélectionne tout le texte d'une saisie — la frappe suivante le remplacerait.
    void garderLeFocus(QWidget* zone) {
        QWidget* f = QApplication::focusWidget();
        // Nothing is saved when the focus is outside this zone, or when an earlier zone of the
        // same refresh has already saved it.
        if (focusGarde_ || !f || !zone->isAncestorOf(f))
            return;
        FocusGarde g;
        // Climbs from the focused widget to the first one with a name, stopping below the zone
        // itself. For the inner editor of an input with no name of its own, this gives the name
        // set by `saisie`, such as "adresse". If nothing is named, `nom` stays empty and the focus
        // is not restored.
        for (QWidget* w = f; w && w != zone && g.nom.isEmpty(); w = w->parentWidget())
            g.nom = w->objectName();
        if (auto* e = qobject_cast<QLineEdit*>(f)) {
            g.curseur = e->cursorPosition();
            g.debut = e->selectionStart();
            g.longueur = static_cast<int>(e->selectedText().size());
        } else if (auto* e = SaisieDeFeuille::zoneDe(f)) {
            g.curseur = e->textCursor().position();
            g.debut = e->textCursor().anchor();
        }
        focusGarde_ = g;
        setFocus(Qt::OtherFocusReason);
    }

    // Une zone refaite entre à la fin de la chaîne de tabulation : la chaîne
    // reprend l'ordre de la feuille, zone après zone, puis les boutons du pied.
    void ordonnerLaTabulation() { Feuilles::ordonnerLaTabulation(this); }

    void rendreLeFocus() {
        // The saved focus is taken and cleared at once, so it serves a single time even when the
        // method returns early below.
        const auto g = std::exchange(focusGarde_, std::nullopt);
        // `garderLeFocus` parked the focus on this widget. If it is no longer here, something else
        // has taken it since, and taking it back would disturb the user.
        if (!g || g->nom.isEmpty() || !hasFocus())
            return;
        QWidget* cible = nullptr;
        // The old content awaiting deletion is still a child and carries the same names as the new
        // one. The visibility test rules it out, along with a name group whose host is hidden.
        for (auto* w : findChildren<QWidget*>(g->nom))
            if (w->isVisibleTo(this)) {
                cible = w;
                break;
            }
        // The saved name is that of the input's frame, while the keyboard focus belongs to the
        // editor inside it.
        if (auto* s = qobject_cast<SaisieDeFeuille*>(cible))
            cible = s->editeur();
        // The rebuilt widget may now be disabled, like a mode row while the model is busy. The
        // focus then stays on this container.
        if (!cible || cible->focusPolicy() == Qt::NoFocus || !cible->isEnabled())
            return;
        cible->setFocus(Qt::OtherFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(cible); e && g->curseur >= 0) {
            // `setSelection` leaves the cursor at the end it runs towards, so the direction has to
            // be rebuilt. With characters 2 to 5 selected and the cursor at 5, the call is (2, 3).
            // With the cursor at 2, it is (5, -3), which selects the same text and puts the cursor
            // back at 2.
            if (g->longueur > 0)
                e->setSelection(g->debut == g->curseur ? g->debut + g->longueur : g->debut,
                                g->debut == g->curseur ? -g->longueur : g->longueur);
            else
                e->setCursorPosition(g->curseur);
        } else if (auto* e = SaisieDeFeuille::zoneDe(cible); e && g->curseur >= 0) {
            QTextCursor c = e->textCursor();
            // The anchor is placed first, then the cursor moves while keeping it, which restores
            // the selection in its direction. Both are bounded by the last valid position:
            // `characterCount` includes the final paragraph mark, so "abc" counts 4 and the limit
            // is 3.
            c.setPosition(std::min(g->debut, static_cast<int>(e->document()->characterCount() - 1)));
            c.setPosition(std::min(g->curseur, static_cast<int>(e->document()->characterCount() - 1)),
                          QTextCursor::KeepAnchor);
            e->setTextCursor(c);
        }
    }

    SaisieDeFeuille* saisie(const QString& nom, const QString& invite, const QString& texte,
                            std::optional<SaisieDeFeuille::Lignes> lignes, std::optional<int> max, bool focusInitial,
                            TypeDeClavier clavier, Capitalisation cap, bool secret, std::function<void()> valider,
                            std::function<void(const QString&)> ecrire) {
        auto* s =
            new SaisieDeFeuille(invite, texte, lignes, max, focusInitial, clavier, cap, secret, std::move(valider));
        // This name is the key by which `rendreLeFocus` finds the input after a rebuild. It must
        // therefore stay the same from one drawing to the next.
        s->setObjectName(nom);
        // Connected once the input already holds its text, so the model receives what changes
        // afterwards and not its own value back.
        connect(s, &SaisieDeFeuille::texteChange, this, [ecrire](const QString& t) { ecrire(t); });
        return s;
    }

    // ---- Les signatures de ce que chaque zone montre ----

    QString signatureDuNom() const {
        // Only the errors count here, not the name or description typed. Each keystroke changes
        // the model, and including the text would rebuild the input under the user's fingers. The
        // separator tells an error on the name from the same error on the description.
        const FeuilleServeurMcpModele& m = *modele_;
        return m.erreurDe(QStringLiteral("nom")).value_or(QString()) + u'\x1f' +
               m.erreurDe(QStringLiteral("description")).value_or(QString());
    }
    QString signatureDeLAdresse() const {
        // The address itself is absent, so typing does not rebuild its input, but the button's
        // title and availability are present because they can change with it. Alerts are joined
        // with a second separator, so that they remain one field of the whole.
        const FeuilleServeurMcpModele& m = *modele_;
        return QStringList{m.titreDuBoutonVerifier(),
                           QString::number(m.verifierPossible()),
                           QString::number(m.sondeEnCours()),
                           m.erreurDe(QStringLiteral("adresse")).value_or(QString()),
                           m.ligneReconnue().value_or(QString()),
                           m.alertesDeLaSonde().join(u'\x1e')}
            .join(u'\x1f');
    }
    QString signatureDeLaConnexion() const {
        const FeuilleServeurMcpModele& m = *modele_;
        // A fixed mark for the hidden zone: while it stays hidden, changes in the model cause no
        // work here.
        if (!m.connexionAffichee())
            return QStringLiteral("\x01");
        QStringList s{m.mode(),
                      QString::number(m.occupe()),
                      QString::number(m.clientRequis()),
                      QString::number(m.identifiantFacultatif()),
                      m.emetteurConfirme().value_or(QString()),
                      QString::number(static_cast<int>(m.placeDuRappel())),
                      m.texteDuRappel(),
                      m.ligneReconnue().value_or(QString())};
        // Errors on the name, description and address are shown by other zones, so they are left
        // out to avoid rebuilding this one for nothing. The rest, such as "mode",
        // "emetteurConfirme" or the key of a field, belong here.
        for (auto it = m.erreurs().cbegin(); it != m.erreurs().cend(); ++it)
            if (it.key() != u"nom" && it.key() != u"description" && it.key() != u"adresse")
                s << it.key() + u'=' + it.value();
        return s.join(u'\x1f');
    }
    QString signatureDesOutils() const {
        const FeuilleServeurMcpModele& m = *modele_;
        if (!m.suiteAffichee())
            return QStringLiteral("\x01");
        QStringList s{m.mode(), QString::number(m.sondeEnCours()), QString::number(m.occupe()),
                      QString::number(m.lecturePossible())};
        // The word "brouillon" makes a draft with no alert, summary or tool differ from having no
        // draft at all; the two cases draw different contents. Each tool's behaviour is included,
        // so that applying a setting redraws the list.
        if (const LectureDOutils* b = m.brouillon()) {
            s << QStringLiteral("brouillon") << b->alertes.join(u'\x1e') << b->resume.value_or(QString());
            for (const VueOutil& o : b->outils)
                s << o.nom + u':' + o.comportement;
        }
        return s.join(u'\x1f');
    }

    // ---- Les zones ----

    QWidget* zoneErreur() {
        if (!modele_->erreur())
            return nullptr;
        auto* e = new EncadreMcp(&Palette::destructif);
        e->setObjectName(QStringLiteral("erreurGenerale"));
        e->contenu()->addWidget(texteDErreur(*modele_->erreur()));
        return e;
    }

    QWidget* zoneAvertissement() {
        auto* e = new EncadreMcp(&Palette::avertissement);
        e->contenu()->addWidget(new AttentionMcp(modele_->vue().avertissement, 13));
        return e;
    }

    QWidget* groupeAdresse() {
        FeuilleServeurMcpModele* m = modele_;
        auto* g = new GroupeDeFeuille(m->titreDeLAdresse(), m->aideDeLAdresse(), std::nullopt, false);
        // The callbacks hold a guarded pointer and test it, because the model's lifetime is not
        // tied to that of the widgets that call it. The same pattern is used in the other groups.
        QPointer<FeuilleServeurMcpModele> garde(m);
        auto* champ =
            saisie(QStringLiteral("adresse"), QStringLiteral("https://exemple.com/mcp"), m->adresse(), std::nullopt,
                   std::nullopt, m->ajout() && !adresseDejaMontree_, TypeDeClavier::URL, Capitalisation::never, false,
                   m->ajout() ? std::function<void()>([garde] {
                       if (garde)
                           garde->entreeDansLAdresse();
                   })
                              : std::function<void()>(),
                   [garde](const QString& t) {
                       if (garde)
                           garde->definirAdresse(t);
                   });
        // From now on a rebuild no longer asks for initial focus. Otherwise each new error or
        // probe result would pull the cursor back to the address, even when the user is typing
        // elsewhere.
        adresseDejaMontree_ = true;
        // A running probe is passed to this button only as long as nothing has been verified.
        // After that, the probe concerns the reading of the tools, whose button in `groupeOutils`
        // receives it.
        auto* verifier =
            new BoutonFeuille(m->titreDuBoutonVerifier(), std::nullopt,
                              m->ajout() ? AllureBoutonFeuille::principal : AllureBoutonFeuille::secondaire, false,
                              m->verifierPossible(), m->sondeEnCours() && !m->verifiee(), [garde] {
                                  if (garde)
                                      garde->verifier();
                              });
        verifier->setObjectName(QStringLiteral("verifier"));
        // Le champ est remis au cadre seul, qui aligne alors ses textes sur le bord visible
        // de la saisie, puis mis dans sa ligne avec le bouton ; celui-ci s'arrête au même bord.
        auto* cadre = new ChampFeuille(QStringLiteral("Adresse"), !m->ajout(),
                                       QStringLiteral("Une adresse https. Elle est chiffrée et jamais réaffichée : "
                                                      "elle peut contenir un jeton."),
                                       std::nullopt, std::nullopt, m->erreurDe(QStringLiteral("adresse")), champ);
        auto* ligne = new QWidget;
        // `replaceWidget` returns the layout item that held the input, and the caller must delete
        // it. The input itself survives and is moved into the new row just below.
        delete cadre->layout()->replaceWidget(champ, ligne);
        auto* lh = new QHBoxLayout(ligne);
        lh->setContentsMargins(0, 0, anneauDeSaisie, 0);
        lh->setSpacing(8);
        lh->addWidget(champ, 1);
        lh->addWidget(verifier);
        g->ajouter(cadre);
        if (const auto reconnu = m->ligneReconnue()) {
            auto* r = new QWidget;
            r->setObjectName(QStringLiteral("reconnu"));
            auto* lr = new QHBoxLayout(r);
            lr->setContentsMargins(0, 0, 0, 0);
            lr->setSpacing(6);
            auto* coche = new PictoVue(Picto::coche, 15);
            coche->definirRole(&Palette::succesEncre);
            auto* marge = new QVBoxLayout;
            marge->setContentsMargins(0, 1, 0, 0);
            marge->addWidget(coche);
            marge->addStretch(1);
            lr->addLayout(marge);
            lr->addWidget(texteFeuille(*reconnu, 13, QFont::Normal, &Palette::encre), 1);
            g->ajouter(r);
        }
        for (const QString& a : m->alertesDeLaSonde())
            g->ajouter(new AttentionMcp(a, 12));
        return g;
    }

    QWidget* blocRappel(bool avecDocumentation) {
        FeuilleServeurMcpModele* m = modele_;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("rappel"));
        auto* l = pileDe(w, 7);
        l->addWidget(texteFeuille(m->texteDuRappel(), 12, QFont::Normal, &Palette::encreAttenuee, 3));
        if (avecDocumentation)
            if (const auto doc = m->lienDeDocumentation()) {
                auto* lien = new Lien(doc->first, Picto::lienExterne);
                lien->setObjectName(QStringLiteral("documentation"));
                // Copied, because the link may be clicked long after `doc` has gone out of scope.
                const QUrl url = doc->second;
                connect(lien, &QAbstractButton::clicked, lien,
                        [url] { Plateforme::OuvreurDeLiens::courant().ouvrir(url); });
                l->addWidget(lien, 0, Qt::AlignLeft);
            }
        auto* rangee = new QHBoxLayout;
        rangee->setSpacing(8);
        // `verifiee()` must hold a value here. `groupeConnexion` calls this method only when
        // `placeDuRappel()` asks for the block, either before the fields, with the documentation
        // link, or after them, without it.
        const QString adresse = m->verifiee()->rappelOAuth.value_or(QString());
        auto* cadre = new CarteDeFeuille(10.0);
        cadre->setMinimumHeight(40);
        auto* t =
            new Texte(adresse, Typographie::texte(12, QFont::Normal, Typographie::Dessin::chasseFixe), &Palette::encre);
        t->setWordWrap(true);
        // The address can be selected by mouse or keyboard, so it can be taken by hand as well as
        // through the « Copier » button.
        t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        t->setAccessibleName(QStringLiteral("Adresse de retour à déclarer chez le service"));
        t->setAccessibleDescription(adresse);
        cadre->ajouter(t);
        rangee->addWidget(cadre, 1);
        QPointer<FeuilleServeurMcpModele> garde(m);
        auto* copier = new BoutonFeuille(QStringLiteral("Copier"), Picto::copier, AllureBoutonFeuille::secondaire,
                                         false, true, false, [garde] {
                                             if (garde)
                                                 garde->copierLeRappel();
                                         });
        copier->setObjectName(QStringLiteral("copierRappel"));
        rangee->addWidget(copier, 0, Qt::AlignVCenter);
        l->addLayout(rangee);
        return w;
    }

    QWidget* groupeConnexion() {
        FeuilleServeurMcpModele* m = modele_;
        QPointer<FeuilleServeurMcpModele> garde(m);
        auto* g = new GroupeDeFeuille(m->titreDeLaConnexion(), m->aideDeLaConnexion(), std::nullopt, false);
        auto* carte = new CarteDeFeuille(0.0);
        carte->contenu()->setSpacing(0);
        bool premier = true;
        for (const VueMode& mode : m->vue().modes) {
            if (!premier)
                carte->ajouter(new Separateur);
            premier = false;
            auto* r = new RangeeDeMode(mode, mode.mode == m->mode(), m->etiquetteDuMode(mode.mode), carte);
            // The mode cannot be changed while the model is busy. `occupe()` is part of the zone's
            // signature, so the rows are recreated enabled once the work ends.
            r->setEnabled(!m->occupe());
            // The code is copied for the callback: `mode` is a reference valid only during this
            // loop, whereas the click comes later.
            const QString code = mode.mode;
            connect(r, &QAbstractButton::clicked, this, [garde, code] {
                if (garde)
                    garde->changerMode(code);
            });
            carte->ajouter(r);
        }
        g->ajouter(carte);
        if (const auto e = m->erreurDe(QStringLiteral("mode")))
            g->ajouter(texteDErreur(*e));
        if (const auto emetteur = m->emetteur()) {
            // A third-party issuer gets a warning frame, with a switch if a confirmation is
            // required and its error right below. Any other issuer is just a line of muted text,
            // or nothing when its phrase is empty.
            if (emetteur->tiers) {
                auto* encadre = new EncadreMcp(&Palette::avertissement);
                encadre->setObjectName(QStringLiteral("emetteur"));
                if (!emetteur->phrase.isEmpty())
                    encadre->contenu()->addWidget(new AttentionMcp(emetteur->phrase, 13));
                if (emetteur->confirmation) {
                    // The switch is on only if the host confirmed is the one now displayed. If
                    // host A was confirmed and the issuer becomes B, the comparison fails and B
                    // has to be confirmed in its turn; with no confirmation at all it fails too.
                    auto* bascule =
                        new CarteBascule(std::nullopt, *emetteur->confirmation, std::nullopt,
                                         m->emetteurConfirme() == emetteur->hote, false, m->occupe(), [garde](bool on) {
                                             if (garde)
                                                 garde->basculerEmetteur(on);
                                         });
                    bascule->setObjectName(QStringLiteral("confirmerEmetteur"));
                    encadre->contenu()->addWidget(bascule);
                }
                if (const auto e = m->erreurDe(QStringLiteral("emetteurConfirme")))
                    encadre->contenu()->addWidget(texteDErreur(*e));
                g->ajouter(encadre);
            } else if (!emetteur->phrase.isEmpty()) {
                g->ajouter(texteFeuille(emetteur->phrase, 12, QFont::Normal, &Palette::encreAttenuee));
            }
        }
        const auto place = m->placeDuRappel();
        if (place == FeuilleServeurMcpModele::PlaceDuRappel::avantLesChamps)
            g->ajouter(blocRappel(true));
        if (const auto mode = m->modeCourant())
            for (const VueChampDeMode& c : mode->champs) {
                const QString cle = c.cle;
                // The prefix keeps a field key from colliding with the sheet's own names: a field
                // whose key is "nom" becomes "champ:nom", so the focus cannot go to the wrong
                // input.
                auto* s = saisie(QStringLiteral("champ:") + cle,
                                 m->identifiantFacultatif() ? QStringLiteral("Inchangé") : QString(), m->valeurDe(cle),
                                 std::nullopt, std::nullopt, false, TypeDeClavier::defaut, Capitalisation::never,
                                 c.secret, {}, [garde, cle](const QString& t) {
                                     if (garde)
                                         garde->definirSaisie(cle, t);
                                 });
                if (c.secret)
                    s->editeur()->setAccessibleName(c.libelle);
                g->ajouter(new ChampFeuille(c.libelle, m->champFacultatif(c), c.aide, std::nullopt, std::nullopt,
                                            m->erreurDe(cle), s));
            }
        if (place == FeuilleServeurMcpModele::PlaceDuRappel::apresLesChamps)
            g->ajouter(blocRappel(false));
        return g;
    }

    QWidget* groupeOutils() {
        FeuilleServeurMcpModele* m = modele_;
        QPointer<FeuilleServeurMcpModele> garde(m);
        auto* g = new GroupeDeFeuille(QStringLiteral("Outils"), m->aideDesOutils(), std::nullopt, false);
        // Two exclusive contents. With a draft, the zone shows its summary, alerts and tools, then
        // returns. Without one, it offers what the current mode allows: an explanation, a button
        // to read the tools, or both.
        if (const LectureDOutils* b = m->brouillon()) {
            if (const QString r = m->resumeDuBrouillon(); !r.isEmpty()) {
                auto* t = texteFeuille(r, 12, QFont::Normal, &Palette::encreAttenuee);
                t->setObjectName(QStringLiteral("resume"));
                g->ajouter(t);
            }
            for (const QString& a : b->alertes)
                g->ajouter(new AttentionMcp(a, 12));
            if (!b->outils.isEmpty()) {
                // The list is recreated whenever a behaviour changes. Sharing `ouverts_` with it
                // keeps its state from one list to the next, instead of starting afresh after each
                // setting.
                auto* liste = new ListeDOutils(
                    b->outils, m->comportements(), m->groupes(), m->occupe(),
                    [garde](const QList<ReglageDOutil>& r, std::optional<QString>) {
                        if (garde)
                            garde->appliquer(r);
                    },
                    {}, ouverts_);
                liste->setObjectName(QStringLiteral("listeDOutils"));
                g->ajouter(liste);
                if (m->tousBloques()) {
                    auto* t = texteFeuille(FeuilleServeurMcpModele::texteTousBloques(), 12, QFont::Normal,
                                           &Palette::encreAttenuee);
                    t->setObjectName(QStringLiteral("tousBloques"));
                    g->ajouter(t);
                }
            }
            return g;
        }
        // No mode may be current, in which case the group keeps just its title and help.
        const auto mode = m->modeCourant();
        if (mode && !mode->sansOutils.isEmpty())
            g->ajouter(texteFeuille(mode->sansOutils, 13, QFont::Normal, &Palette::encreAttenuee, 2));
        if (mode && mode->lectureDesOutils) {
            auto* lire = new BoutonFeuille(QStringLiteral("Lire les outils avec cet identifiant"), std::nullopt,
                                           AllureBoutonFeuille::secondaire, false, m->lecturePossible(),
                                           m->sondeEnCours(), [garde] {
                                               if (garde)
                                                   garde->lireLesOutils();
                                           });
            lire->setObjectName(QStringLiteral("lireLesOutils"));
            g->ajouter(lire);
        }
        return g;
    }

    QWidget* groupeNom() {
        FeuilleServeurMcpModele* m = modele_;
        QPointer<FeuilleServeurMcpModele> garde(m);
        auto* g = new GroupeDeFeuille(QStringLiteral("Nom et description"), std::nullopt, std::nullopt, false);
        // A limit that is not provided stays without a value: the input then has no maximum, and
        // the description shows no counter.
        std::optional<int> maxNom, maxDescription;
        if (const auto& lim = m->vue().limites) {
            if (lim->nom)
                maxNom = static_cast<int>(*lim->nom);
            if (lim->description)
                maxDescription = static_cast<int>(*lim->description);
        }
        auto* nom = saisie(QStringLiteral("nom"), QStringLiteral("Notion"), m->nom(), std::nullopt, maxNom, false,
                           TypeDeClavier::defaut, Capitalisation::sentences, false, {}, [garde](const QString& t) {
                               if (garde)
                                   garde->definirNom(t);
                           });
        g->ajouter(new ChampFeuille(QStringLiteral("Nom"), false, std::nullopt, std::nullopt, std::nullopt,
                                    m->erreurDe(QStringLiteral("nom")), nom));
        auto* description =
            saisie(QStringLiteral("description"),
                   QStringLiteral("Mes pages Notion : à interroger pour les comptes rendus et les procédures."),
                   m->description(), SaisieDeFeuille::Lignes{3, 6}, maxDescription, false, TypeDeClavier::defaut,
                   Capitalisation::sentences, false, {}, [garde](const QString& t) {
                       if (garde)
                           garde->definirDescription(t);
                   });
        auto* champ = new ChampFeuille(
            QStringLiteral("Description"), true,
            QStringLiteral("Ce que l'assistant doit savoir : à quoi sert ce connecteur, quand l'utiliser."),
            maxDescription ? std::optional<int>(Caracteres::nombreDeCaracteres(m->description())) : std::nullopt,
            maxDescription, m->erreurDe(QStringLiteral("description")), description);
        // Typing does not rebuild this zone, so the counter has to follow the input directly. It
        // uses the same counting function as the initial value, which avoids a jump at the first
        // keystroke. With the field as context, the connection ends when the field is destroyed.
        if (maxDescription)
            connect(description, &SaisieDeFeuille::texteChange, champ,
                    [champ](const QString& t) { champ->definirCompte(int(Caracteres::nombreDeCaracteres(t))); });
        g->ajouter(champ);
        return g;
    }

    QPointer<FeuilleServeurMcpModele> modele_;
    Zone erreur_, nomAvant_, adresse_, connexion_, outils_, nomApres_, avertissement_;
    bool adresseDejaMontree_ = false;
    // Holds a value only between the hiding of the focused zone and the end of the same `majVue`.
    std::optional<FocusGarde> focusGarde_;
    bool refaite_ = false;
    // Belongs to the sheet and not to the list of tools, so that it survives the list's rebuilds.
    std::shared_ptr<QSet<QString>> ouverts_ = std::make_shared<QSet<QString>>();
};

}  // namespace

FeuilleFormulaire* FeuilleServeurMcp::creer(Session& session, ModeleServeursMcp* serveurs, VueMesServeurs vue,
                                            std::optional<VueMonServeur> serveur, std::optional<DepartDAjout> depart,
                                            QWidget* parent) {
    // The model has no parent: the destructor of the content widget is what releases it, so
    // creating one without the other would leave it alive.
    auto* modele =
        new FeuilleServeurMcpModele(session, serveurs, std::move(vue), std::move(serveur), std::move(depart));
    modele->setObjectName(QStringLiteral("feuilleServeurMcp"));
    auto* contenu = new ContenuServeurMcp(modele);
    QPointer<FeuilleServeurMcpModele> garde(modele);
    auto* f = new FeuilleFormulaire(
        modele->titre(), modele->sousTitre(), TailleDeFeuille::large, modele->actionTitre(), modele->pret(),
        modele->occupe(), QStringLiteral("Annuler"), modele->pourquoiGrise(), false, true, Detentes{Detente::grande()},
        // Échap et « Annuler » ne ferment pas une feuille qui enregistre.
        [contenu, garde] {
            // Closing is refused while the model is busy, but allowed if the model no longer
            // exists, so the sheet cannot get stuck open.
            if (!garde || !garde->occupe())
                Feuilles::fermer(contenu);
        },
        [garde] {
            if (garde)
                garde->enregistrer();
        },
        contenu, parent);
    f->setObjectName(QStringLiteral("feuilleServeurMcp"));
    // Retrouvé par `modeleDe` tant que la feuille vit ; il ne meurt qu'une fois ses tâches finies.
    f->setProperty("quorel.modeleServeurMcp", QVariant::fromValue<QObject*>(modele));
    new BandeauToast(8, f);

    // Links the model's pending confirmation to the dialog in both directions. A request from the
    // model sets the value, which presents the dialog. When the value becomes empty again, the
    // handler below tells the model to drop its request.
    auto* aConfirmer = new Liaison<std::optional<ConfirmationDeModification>>(std::nullopt, f);
    new PresentantUneValeur<ConfirmationDeModification>(
        f, *aConfirmer, [garde](const ConfirmationDeModification& c) -> FeuilleDeDialogue* {
            return new ConfirmationQuorel(c.titre, c.phrase, c.libelle, false, QStringLiteral("Annuler"), std::nullopt,
                                          [garde] {
                                              if (garde)
                                                  garde->confirmer();
                                          });
        });
    QObject::connect(aConfirmer, &LiaisonBase::change, modele, [aConfirmer, garde] {
        // Fermée sans confirmer : la demande s'efface.
        if (!aConfirmer->valeur() && garde)
            garde->annulerConfirmation();
    });

    // The form was given its title, action and footer state at creation; this keeps the changing
    // part current. The sheet is the context, so the connection ends with it and the raw pointers
    // captured are not used after it.
    QObject::connect(modele, &FeuilleServeurMcpModele::change, f, [f, contenu, garde, aConfirmer] {
        if (!garde)
            return;
        f->definirActionActive(garde->pret());
        f->definirEnCours(garde->occupe());
        // The footer is looked up at each change and may be absent, in which case there is simply
        // no hint to update.
        if (auto* pied = f->findChild<PiedDeFeuille*>())
            pied->definirIndication(garde->pourquoiGrise());
        aConfirmer->definir(garde->aConfirmer());
        contenu->majVue();
    });
    QObject::connect(modele, &FeuilleServeurMcpModele::fermer, f, [f] { Feuilles::fermer(f); });
    // Starting is put off until the event loop runs again. The caller has then received the sheet,
    // and the connections above are in place to receive the first changes. Qt drops the call if
    // the model is destroyed in the meantime.
    QMetaObject::invokeMethod(
        modele,
        [garde] {
            if (garde)
                garde->demarrer();
        },
        Qt::QueuedConnection);
    return f;
}

// Returns null for a null sheet, and also for a widget that `creer` did not make: the missing
// property gives a null object, which the cast passes through.
FeuilleServeurMcpModele* FeuilleServeurMcp::modeleDe(const QWidget* feuille) {
    if (!feuille)
        return nullptr;
    return qobject_cast<FeuilleServeurMcpModele*>(feuille->property("quorel.modeleServeurMcp").value<QObject*>());
}

#include "FeuilleServeurMcp.moc"
