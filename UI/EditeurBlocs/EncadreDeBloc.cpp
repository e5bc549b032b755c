/*
 * Shows a callout as a tinted panel with a type button on the left and a text field on the right.
 * The block's binding is the one source of state: a menu choice writes the variant into it, and
 * its change signal refreshes the button and the panel, which work out type, emoji and colour from
 * the block again. There is no layout object, so the children are placed by hand and the panel's
 * height follows the field's.
 */
#include "EncadreDeBloc.h"

#include "LiaisonsDeBloc.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>

namespace {

constexpr int marge = 10, face = 26, ecart = 8;

// Les types d'encadré, dans l'ordre du menu.
const QStringList& types() {
    static const QStringList t = {u"NOTE"_qs, u"DECISION"_qs, u"ACTION"_qs, u"WARNING"_qs, u"IMPORTANT"_qs};
    return t;
}

}  // namespace

EncadreDeBloc::EncadreDeBloc(Liaison<BlocNote>* bloc, Liaison<PlageTexte>* selection,
                             Liaison<std::optional<PlageTexte>>* selectionDemandee, Liaison<bool>* focus,
                             QString invite, QFont police, Encre encre, bool lectureSeule, ChampBloc::Rappels rappels,
                             QWidget* parent)
    : QWidget(parent), bloc_(bloc) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto etiquette = [this](QPainter& p, const QRectF& r, bool) {
        QFont f = p.font();
        f.setPixelSize(17);
        p.setFont(f);
        p.setPen(Theme::couleur(&Palette::encre, this));
        p.drawText(r, Qt::AlignCenter, type().icone);
    };
    menu_ = MenuQuorel::creer(
        std::nullopt, QString(), nullptr, false, false, etiquette, QSize(face, face), [this] { return elements(); },
        this);
    menu_->setEnabled(!lectureSeule);
    champ_ = new ChampBloc({champDuBloc(bloc_, &BlocNote::texte, this), selection, selectionDemandee, focus},
                           std::move(police), std::move(encre), std::move(invite), lectureSeule, std::move(rappels),
                           NatureBloc::paragraphe, this);
    connect(bloc_, &LiaisonBase::change, this, [this] {
        majMenu();
        update();
    });
    majMenu();
}

void EncadreDeBloc::majMenu() {
    const QString libelle = QStringLiteral("Type d'encadré : ") + type().libelle;
    menu_->setAccessibleName(libelle);
    menu_->setToolTip(libelle);
    menu_->update();
}

Encadre EncadreDeBloc::type() const {
    return encadre(bloc_->valeur().variante);
}

std::optional<CouleurAdaptative> EncadreDeBloc::fond() const {
    const BlocNote& b = bloc_->valeur();
    const QString teinte = type().teinte;
    // Accepts the colour with or without its prefix of five characters: "fond-bleu" and "bleu"
    // both give "bleu", and an empty colour gives the type's tint.
    const QString nom = b.couleur.isEmpty() ? teinte : (b.couleur.startsWith(u"fond-") ? b.couleur.mid(5) : b.couleur);
    if (const auto c = couleurNote(QStringLiteral("fond-") + nom))
        return c;
    return couleurNote(QStringLiteral("fond-") + teinte);
}

QList<ElementMenu> EncadreDeBloc::elements() {
    QList<ElementMenu> liste;
    for (const QString& t : types()) {
        const Encadre e = encadre(t);
        ElementMenu m{ElementMenu::Genre::action, e.icone + u"  "_qs + e.libelle};
        m.action = [this, type = e.type] {
            // The block is read again when the entry is chosen, so text typed since the list was
            // built is kept.
            BlocNote b = bloc_->valeur();
            b.variante = type;
            bloc_->definir(std::move(b));
        };
        liste << m;
    }
    return liste;
}

int EncadreDeBloc::heightForWidth(int largeur) const {
    // Width left for the text: at 300, 300 - 20 - 26 - 8 = 246. resizeEvent uses the same sum, and
    // the two must agree or the field gets a height meant for another width.
    const int champ = champ_->heightForWidth(std::max(1, largeur - 2 * marge - face - ecart));
    return 2 * marge + std::max(face + 2, champ);
}

QSize EncadreDeBloc::sizeHint() const {
    if (testAttribute(Qt::WA_Resized))
        return {300, heightForWidth(width())};
    return {300, 2 * marge + std::max(face + 2, champ_->sizeHint().height())};
}

void EncadreDeBloc::resizeEvent(QResizeEvent*) {
    menu_->setGeometry(marge, marge + 2, face, face);
    const int l = std::max(1, width() - 2 * marge - face - ecart);
    champ_->setGeometry(marge + face + ecart, marge, l, champ_->heightForWidth(l));
}

bool EncadreDeBloc::event(QEvent* e) {
    // A child whose size hint changes posts this event to its parent; with no layout to answer it,
    // the panel places its children again and passes the new height on. resizeEvent does not use
    // its argument, hence the null.
    if (e->type() == QEvent::LayoutRequest) {
        resizeEvent(nullptr);
        updateGeometry();
    }
    return QWidget::event(e);
}

void EncadreDeBloc::paintEvent(QPaintEvent*) {
    const auto c = fond();
    if (!c)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c->pour(Theme::aspect(this)));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}
