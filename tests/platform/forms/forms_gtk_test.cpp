// NewTaskWindow on a real X server (Xvfb): its components are GTK widgets at their
// described places, read and written through the form, typed into by the user, and a
// click on a button reaches its handler.
#include "platform/forms/forms.h"

#include <gtest/gtest.h>

#include "support/gtk_display.h"  // after gtest: X11 defines macros like None


namespace {

using namespace test_support;

class FormsGtkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(display_.start()); }
  void TearDown() override { forms::set_created_handler("NewTaskWindow", {}); }

  // The GTK widget a component shows, found on the window's widget layer by its place.
  GtkWidget* widget_at(win::Hwnd h, const gdi::Rect& rect) {
    GtkWidget* layer = display_.backend().widget_layer(h);
    GList* children = gtk_container_get_children(GTK_CONTAINER(layer));
    GtkWidget* found = nullptr;
    for (GList* c = children; c; c = c->next) {
      GtkAllocation a;
      gtk_widget_get_allocation(GTK_WIDGET(c->data), &a);
      if (a.x == rect.left && a.y == rect.top) found = GTK_WIDGET(c->data);
    }
    g_list_free(children);
    return found;
  }

  GtkDisplay display_;
};

TEST_F(FormsGtkTest, NewTaskWindowShowsGtkWidgetsAtTheirPlaces) {
  forms::set_created_handler("NewTaskWindow", [](forms::Form& form) {
    form.combo_box("组合框_储存路径").text("/home/zuvo/桌面/");
    form.combo_box("组合框_储存路径").add_item("/tmp/");
    form.edit("编辑框_文件名称").focus();
    form.left(200);
    form.top(150);
  });
  forms::Form* form = forms::load("NewTaskWindow");
  ASSERT_NE(form, nullptr);
  const win::Hwnd h = form->handle();
  ASSERT_TRUE(win::wait_pumping([&] { return display_.mapped(h); }, PATIENCE));
  pump_for(std::chrono::milliseconds(300));

  // Every visible component is a widget at its described rectangle.
  for (const char* name : {"标签3", "组合框_储存路径", "按钮_更改目录", "按钮_立即下载", "按钮_取消"}) {
    SCOPED_TRACE(name);
    auto* component = dynamic_cast<forms::WidgetComponent*>(form->component(name));
    ASSERT_NE(component, nullptr);
    ASSERT_NE(component->native(), nullptr);
    GtkWidget* widget = widget_at(h, component->rect());
    ASSERT_NE(widget, nullptr);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    EXPECT_EQ(a.width, component->rect().width());
    EXPECT_EQ(a.height, component->rect().height());
  }
  // The widgets never grow the window beyond its described size.
  EXPECT_EQ(gtk_widget_get_allocated_height(display_.backend().native_window(h)), 99);

  // Texts and lists go through the widgets.
  EXPECT_EQ(form->combo_box("组合框_储存路径").text(), "/home/zuvo/桌面/");
  EXPECT_EQ(form->combo_box("组合框_储存路径").items(), (std::vector<std::string>{"/tmp/"}));
  EXPECT_EQ(form->edit("编辑框_下载地址").text(), "http://");
  EXPECT_TRUE(form->edit("编辑框_文件名称").has_focus());
  EXPECT_EQ(form->button("按钮_立即下载").text(), "立即下载");

  // The user types into the focused combo box entry: GTK's keys go to the widget.
  form->combo_box("组合框_储存路径").focus();
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(widget_at(h, form->combo_box("组合框_储存路径").rect())));
  gtk_editable_set_position(GTK_EDITABLE(entry), -1);
  for (KeySym key : {XK_a, XK_b})
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) display_.send_key(h, key, 0, type);
  EXPECT_EQ(form->combo_box("组合框_储存路径").text(), "/home/zuvo/桌面/ab");

  // A click at the display on "取消" reaches its handler from the message loop.
  int clicks = 0;
  form->button("按钮_取消").set_click_handler([&] { ++clicks; });
  const gdi::Rect cancel = form->button("按钮_取消").rect();
  {
    ServerGrab grab;
    grab.click(form->left() + cancel.left + 30, form->top() + cancel.top + 12);
  }
  EXPECT_TRUE(win::wait_pumping([&] { return clicks == 1; }, PATIENCE));

  pump_for(std::chrono::milliseconds(200));
  Pixbuf shot = screenshot(form->left() - 10, form->top() - 10, form->width() + 20, form->height() + 20);
  ASSERT_TRUE(shot);
  keep_png(shot, "forms_new_task_window.png");
  // The dialog's background, not black, between the widgets.
  EXPECT_EQ(rgb(shot, 10 + 300, 10 + 80), 0xF6F5F4u);

  win::destroy_window(h);
  EXPECT_EQ(forms::find("NewTaskWindow"), nullptr);
}

}  // namespace
