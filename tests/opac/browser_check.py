#!/usr/bin/python3
"""A reader's visit to the web catalogue in headless Chromium (Debian's chromium and chromium-driver,
driven with python3-selenium): search, open a title, sign in, see the loans, renew, sign out; once
at phone size (360x740) and once at desktop size (1280x800), with screenshots of every step.

Usage: browser_check.py PORT SCREENSHOT_DIR QUERY CODE PIN
Exits 0 when every step showed what a reader expects; otherwise prints the step and exits 1.
"""
import os
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException, TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


def browser(width, height, phone):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--lang=zh-CN", f"--window-size={width},{height}"):
        options.add_argument(arg)
    if phone:
        options.add_experimental_option(
            "mobileEmulation", {"deviceMetrics": {"width": width, "height": height, "pixelRatio": 2}})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def visit(port, shots, query, code, pin, width, height, phone):
    base = f"http://127.0.0.1:{port}"
    name = f"{width}x{height}"
    d = browser(width, height, phone)
    try:
        def at(path):
            # A click that posts a form returns before the answer's redirect has been followed.
            try:
                WebDriverWait(d, 10).until(lambda drv: drv.current_url.rstrip("/") == (base + path).rstrip("/"))
                return True
            except TimeoutException:
                return False

        def went(fragment):
            # A click on a link or a form's button returns before the new page has loaded.
            try:
                WebDriverWait(d, 10).until(
                    lambda drv: fragment in drv.current_url
                    and drv.execute_script("return document.readyState") == "complete")
                return True
            except TimeoutException:
                return False

        def shot(step):
            d.save_screenshot(os.path.join(shots, f"{name}-{step}.png"))
            # Nothing wider than the window: no sideways scrolling on a phone.
            overflow = d.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
            check(overflow <= 0, f"{step}: the page is {overflow} px wider than the window")

        d.get(base + "/")
        check(d.switch_to.active_element.get_attribute("id") == "q", "home: the search box has the focus")
        shot("1-home")
        d.find_element(By.ID, "q").send_keys(query)
        d.find_element(By.CSS_SELECTOR, "form.search button").click()
        check(went("/search?"), "search: no result page")
        results = d.find_elements(By.CSS_SELECTOR, "ol.results li")
        check(results, "search: no results")
        check("在架" in results[0].text, "search: no availability in the first result")
        shot("2-results")

        results[0].find_element(By.CSS_SELECTOR, "a.title").click()
        check(went("/title?"), "title: page not opened")
        check("条码" in d.find_element(By.TAG_NAME, "main").text, "title: no barcode text")
        shot("3-title")

        d.find_element(By.LINK_TEXT, "我的借阅").click()
        check(at("/login"), "my loans: not sent to the sign-in")
        d.find_element(By.ID, "code").send_keys(code)
        d.find_element(By.ID, "pin").send_keys(pin)
        shot("4-signin")
        d.find_element(By.CSS_SELECTOR, "form.signin button").click()
        check(at("/my"), "sign-in: not on my loans but on " + d.current_url)
        check("当前借阅" in d.find_element(By.TAG_NAME, "main").text, "my loans: not shown")
        check(d.find_elements(By.CSS_SELECTOR, "table.loans tbody tr"), "my loans: no loans shown")
        shot("5-loans")

        buttons = d.find_elements(By.XPATH, "//button[text()='续借']")
        check(buttons, "my loans: no renewal button")
        buttons[0].click()
        settling = WebDriverWait(d, 10, ignored_exceptions=(NoSuchElementException, StaleElementReferenceException))
        check(settling.until(lambda drv: "续借成功" in drv.find_element(By.TAG_NAME, "main").text),
              "renew: no confirmation")
        shot("6-renewed")

        d.find_element(By.XPATH, "//button[text()='退出登录']").click()
        check(at("/"), "sign-out: not back on the home page")
        d.get(base + "/my")
        check(at("/login"), "after sign-out: my loans still open")
        shot("7-signed-out")
    finally:
        d.quit()


def main():
    port, shots, query, code, pin = sys.argv[1:6]
    os.makedirs(shots, exist_ok=True)
    # The phone first: its renewal leaves one loan to renew for the desktop visit.
    for width, height, phone in ((360, 740, True), (1280, 800, False)):
        try:
            visit(port, shots, query, code, pin, width, height, phone)
        except AssertionError as e:
            print(f"{width}x{height}: {e}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
